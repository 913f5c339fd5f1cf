#!/usr/bin/python3
"""The explorer page (tools/qxdump --html) of the built module, opened from
the file system in headless Chromium and checked as a person would look at
it: no console errors, every picture decoded and showing the pixels that
the Win32 API reads from the module, every internal link landing, every
table with its rows, and the road from status 20 to bitmap 510; the page of
every fixture module of the inspector tells each status's road as
--status all does. Also: a
broken module (a cross-reference broken, an export name missing) gets its
page with its findings at the top, text in a
module (and in the diff page) that looks like markup stays text, a
hostile module (a broken picture under the arrows, a picture over the
pixel limit, control characters, a resource the API cannot reach) gets a
whole page that lists exactly --check's findings, and a file that is no
module is refused. The test writes into its scratch folder alone, screenshots
included."""
import base64
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import hostile
from PIL import Image
from contract import sized_tables
from patches import Patch
from qxtest import finish, ok, skip
from qxrun import QXDUMP, TIMED, check_lines, cores, fixture_modules, front_end_failed, page_findings, qxdump
from browser import browser
from selenium.webdriver.common.by import By

# Row count C of every sized table, from the module contract.
ROWS = {getter: rows for getter, (_, rows, _) in sized_tables().items()}
# The fixed blocks' fields, as the header names them.
BLOCK_FIELDS = {"GetCheckBeforePrintingTable": ["checkCount", "checkValues"],
                "GetCompileSw": ["switchValues"]}
HOSTILE = ("broken arrow backdrop", "huge PNG frame", "control characters in an export name",
           "control characters in version strings", "lower-case resource name")
SCRIPT = "<script>document.title='pwned'</script>"  # as long as the LegalCopyright it replaces
ELEMENT = "<i id=injected>xxxx</i>"                  # as long as string 17535

PIXELS = """const out = {};
for (const img of document.images) {
  const src = img.getAttribute('src');
  if (src in out) continue;
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  try {
    const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 8192)
      text += String.fromCharCode.apply(null, data.subarray(i, i + 8192));
    out[src] = [canvas.width, canvas.height, btoa(text)];
  } catch (e) { out[src] = [0, 0, String(e)]; }
}
return out;"""
BROKEN_LINKS = """return Array.from(document.querySelectorAll('a[href^="#"]'))
  .map(a => a.getAttribute('href').slice(1))
  .filter(id => !document.getElementById(decodeURIComponent(id)));"""
UNDECODED = """return Array.from(document.images)
  .filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.getAttribute('src'));"""


def open_page(driver, index, name):
    driver.get(index.resolve().as_uri())
    errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    ok(not errors, f"{name}: console errors {errors[:3]}")
    undecoded = driver.execute_script(UNDECODED)
    ok(not undecoded, f"{name}: pictures not decoded: {undecoded[:5]}")
    broken = driver.execute_script(BROKEN_LINKS)
    ok(not broken, f"{name}: links to missing anchors: {broken[:5]}")


def check_pixels(driver, reference):
    """Every picture as the browser decoded it against the inspector's
    --export of the module (its reading through the Win32 API)."""
    shown = driver.execute_script(PIXELS)
    ok(len(shown) == len(list(reference.glob("*.png"))),
       f"the page shows {len(shown)} pictures, the module has {len(list(reference.glob('*.png')))}")
    for src, (width, height, data) in sorted(shown.items()):
        if not ok(width > 0, f"{src}: the canvas could not read it: {data}"):
            continue
        if not ok((reference / src).is_file(), f"{src}: not a picture of the module"):
            continue
        with Image.open(reference / src) as image:
            expected = image.convert("RGBA")
        got = base64.b64decode(data)
        ok((width, height) == expected.size and got == expected.tobytes(),
           f"{src}: the browser shows {width}x{height} "
           f"{'other pixels' if (width, height) == expected.size else ''}, "
           f"expected {expected.size[0]}x{expected.size[1]} as exported")


def check_tables(driver):
    for name, rows in ROWS.items():
        found = driver.find_elements(By.CSS_SELECTOR, f"#table-{name} table tbody tr")
        ok(len(found) == rows, f"table-{name}: {len(found)} rows, expected {rows}")
    for name, fields in BLOCK_FIELDS.items():
        headers = [th.text for th in driver.find_elements(By.CSS_SELECTOR, f"#table-{name} th")]
        ok(headers == fields, f"table-{name}: headers {headers}, expected {fields}")
    terminators = driver.find_elements(By.CSS_SELECTOR, "tr.terminator")
    ok(len(terminators) == 12, f"{len(terminators)} terminator rows marked, expected 12")
    exports = driver.find_elements(By.CSS_SELECTOR, "#exports tbody tr")
    ok(len(exports) == 28, f"#exports lists {len(exports)} exports, expected 28")
    check = driver.find_element(By.ID, "check")
    ok(not check.find_elements(By.TAG_NAME, "li") and "passed" in check.text,
       f"#check of the built module: {check.text!r}")


def follow_status_20(driver):
    """Status code table -> #status-20 -> printer picture row -> bitmap."""
    def follow(selector, what):
        links = driver.find_elements(By.CSS_SELECTOR, selector)
        if not ok(links, f"no link for {what} ({selector})"):
            return None
        href = links[0].get_attribute("href")
        links[0].click()
        target = href.rsplit("#", 1)[1]
        ok(driver.execute_script("return location.hash") == f"#{target}",
           f"following {what} did not reach #{target}")
        return target

    code_link = follow('#table-GetStatusCode a[href="#status-20"]', "status code 20")
    if code_link != "status-20":
        return
    row = follow("#status-20 a[href^='#table-GetPrinterBmpTable-row-']", "its picture class")
    if not row:
        return
    bitmap = follow(f"#{row} a[href^='#bitmap-']", "the printer picture row's bitmap")
    ok(bitmap == "bitmap-510", f"status 20 leads to {bitmap}, expected bitmap-510")


def check_markup_is_text(driver, name):
    page = driver.find_element(By.TAG_NAME, "body").text
    ok(not driver.find_elements(By.ID, "injected"), f"{name}: a string became an element")
    ok(driver.execute_script("return document.scripts.length") == 0
       and "pwned" not in driver.title, f"{name}: a version string ran or made a script")
    ok(SCRIPT in page and ELEMENT in page, f"{name}: the markup is not shown as text")


def check_fixture_pages(folder, runs):
    """The page of every fixture module of the inspector: written exactly
    when --check gives a verdict, with --check's exit status and findings;
    never a traceback."""
    for name in sorted({n for n, _ in runs}):
        (code, out, err), check = runs[name, "html"], runs[name, "check"]
        written = (folder / name / "index.html").exists()
        ok(not front_end_failed(err),
           f"{name}: --html fails: {err.strip()[-400:]!r}")
        agrees = code in (1, 2) if name in TIMED else code == check[0]
        ok(agrees and written == (code in (0, 1)) and (written or not out),
           f"{name}: --html exits {code} (page written: {written}), --check {check[0]}")
        if written and name not in TIMED:
            items, passed = page_findings(folder / name)
            expected = check_lines(check[2])
            ok(items == expected and passed == (not expected),
               f"{name}: the page's check lists {items} (passed: {passed}), --check {expected}")


def road_lines(road):
    """The page's line for each picture class of a road, from the road as
    --json --status all gives it (its first step of each class)."""
    first = {}
    for step in road["statusInfoRows"]:
        first.setdefault(step["pictureClass"], step)
    lines = []
    for cls, step in sorted(first.items()):
        r, b = step["printerRow"], step["bitmapId"]
        if r is None:
            lines.append(f"picture class {cls}: no printer picture row")
            continue
        bitmap = {None: f"bitmap {b} (cannot be checked)", True: f"bitmap {b}",
                  False: f"bitmap {b} (missing: no RT_BITMAP {b} in language 1033)"}
        lines.append(f"picture class {cls} \u2192 printer picture row {r} \u2192 "
                     + bitmap[step["bitmapPresent"]])
    return lines


def page_roads(folder):
    """{status: (the status code rows the page names, its picture lines)}."""
    page = (Path(folder) / "index.html").read_text(encoding="utf-8")
    text = lambda piece: html.unescape(re.sub(r"<[^>]+>", "", piece)).strip()
    roads = {}
    for code, body in re.findall(r'<section id="status-(-?[0-9]+)"><h3>.*?</h3>(.*?)</section>',
                                 page, re.S):
        by = re.search(r"Yielded by status code rows \(GetStatusCode\): (.*?)</p>", body, re.S)
        rows = text(by.group(1)) if by else ""
        roads[int(code)] = ([int(r) for r in rows.split(", ")] if rows and rows != "none" else [],
                            [text(li) for li in re.findall(r"<li[^>]*>(.*?)</li>", body, re.S)])
    return roads


def check_fixture_roads(folder, runs):
    """Every fixture module's page tells each yielded status's road as
    --json --status all does: its status code rows and, per picture class,
    the printer picture row and the bitmap, present or not."""
    for name in sorted({n for n, _ in runs}):
        status_run = runs[name, "status"]
        if name in TIMED or not (folder / name / "index.html").exists():
            continue
        shown = page_roads(folder / name)
        if not status_run[1].strip():  # the roads cannot be followed: the page shows none
            ok(not shown and status_run[0] == 1,
               f"{name}: --status all gives no roads (exit {status_run[0]}), the page {sorted(shown)}")
            continue
        for road in json.loads(status_run[1])["statuses"]:
            want = (road["statusCodeRows"], road_lines(road))
            got = shown.get(road["statusCode"])
            ok(got == want, f"{name}: status {road['statusCode']}: the page tells {got}, "
                            f"--status all {want}")


def check_hostile_page(driver, name, folder, page_run, check_run):
    """A hostile module's page: written, whole in the browser, and its check
    section --check's findings, one item each."""
    code, _, err = page_run
    if not ok(code == check_run[0] in (0, 1) and (folder / "index.html").exists(),
              f"{name}: --html exits {code}, --check {check_run[0]}: {err.strip()[-300:]!r}"):
        return
    open_page(driver, folder / "index.html", f"the page of {name}")
    expected = check_lines(check_run[2])
    shown = [html.unescape(li.get_attribute("innerHTML"))
             for li in driver.find_elements(By.CSS_SELECTOR, "#check li")]
    passed = "Check passed" in driver.find_element(By.ID, "check").text
    ok(shown == expected and passed == (not expected),
       f"{name}: the page's check lists {shown} (passed: {passed}), --check {expected}")


def make_entry(folder, name, how, victim):
    """One entry no page wrote: a file, a link to the victim outside, a FIFO."""
    folder.mkdir()
    if how == "nobody":
        os.chown(folder, 65534, 65534)
        return
    {"file": lambda: (folder / name).write_text("the user's own\n"),
     "link": lambda: (folder / name).symlink_to(victim),
     "fifo": lambda: os.mkfifo(folder / name)}[how]()


def snapshot(folder):
    """What a folder holds, without opening a FIFO: each entry's type, a
    link's target, a file's bytes; and the bytes of the file a link names."""
    found = {}
    for entry in sorted(folder.iterdir()):
        if entry.is_symlink():
            target = Path(os.readlink(entry))
            found[entry.name] = ("link", str(target), target.read_bytes() if target.is_file() else None)
        elif entry.is_file():
            found[entry.name] = ("file", entry.read_bytes())
        else:
            found[entry.name] = ("other", entry.lstat().st_mode)
    return found


# A folder that changes while its page is written, once the page's private
# folder (a hidden name beginning .qxview-) has appeared beside it: what the
# folder is before, what is done to it then, what the refusal says.
RACES = [("absent", "made, holding an index.html linked elsewhere", "appeared while the page was written"),
         ("empty", "given an index.html linked elsewhere", "changed while the page was written"),
         ("an earlier page", "its index.html replaced by a link", "changed while the page was written"),
         ("an earlier page", "a picture replaced by a link", "changed while the page was written")]


def race(dll, parent, before, action):
    """(exit status, stdout, stderr, whether the private folder was seen,
    what the folder held once the intruder was done, what it holds now)."""
    parent.mkdir()
    folder, victim = parent / "page", parent / "victim.txt"
    victim.write_text("the user's own\n")
    if before == "empty":
        folder.mkdir()
    elif before == "an earlier page":
        qxdump("--html", folder, dll)
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        run = subprocess.Popen([str(QXDUMP), "--html", str(folder), str(dll)], stdout=out,
                               stderr=err, stdin=subprocess.DEVNULL)
        seen, left = False, None
        while run.poll() is None:
            if any(n.startswith(".qxview-") for n in os.listdir(parent)):
                seen = True
                if "made" in action:
                    folder.mkdir()
                    name = "index.html"
                elif "picture" in action:
                    name = sorted(p.name for p in folder.glob("*.png"))[0]
                else:
                    name = "index.html"
                (folder / name).unlink(missing_ok=True)
                (folder / name).symlink_to(victim)
                left = snapshot(folder)
                break
            time.sleep(0.001)
        code = run.wait()
        out.seek(0)
        err.seek(0)
        return code, out.read().decode(), err.read().decode(), seen, left, snapshot(folder)


def look_at_pages(driver, scratch, index, runs, hostile_runs, fixture_runs):
    """Every page in the browser, each once its run has ended: the built
    module's (its pictures against the export, its tables, the road from
    status 20), the broken and the renamed module's, the pages holding
    markup, the hostile modules' and the fixtures'."""
    runs["page"].result()
    runs["export"].result()
    open_page(driver, index, "the built module's page")
    driver.save_screenshot(str(scratch / "explorer.png"))
    check_pixels(driver, scratch / "export")
    check_tables(driver)
    follow_status_20(driver)
    driver.save_screenshot(str(scratch / "explorer-bitmap-510.png"))

    runs["broken"].result()
    open_page(driver, scratch / "broken" / "index.html", "the broken module's page")
    findings = [li.text for li in driver.find_elements(By.CSS_SELECTOR, "#check li")]
    ok(len(findings) == 1 and "picture class 3" in findings[0],
       f"the broken module's #check lists {findings}")

    runs["renamed"].result()
    open_page(driver, scratch / "renamed" / "index.html", "the renamed export's page")
    findings = [li.text for li in driver.find_elements(By.CSS_SELECTOR, "#check li")]
    absent = [tr.text.split()[:2] for tr in
              driver.find_elements(By.CSS_SELECTOR, "#exports tr.absent")]
    ok(any("GetInkGrayOut" in f for f in findings) and absent == [["17", "GetInkGrayOut"]]
       and "GetInkGrayOff" in driver.find_element(By.ID, "exports").text,
       f"a module lacking GetInkGrayOut: findings {findings}, absent rows {absent}")

    for name in ("markup", "diff"):
        runs[name].result()
        open_page(driver, scratch / name / "index.html", f"the {name} page")
        check_markup_is_text(driver, f"the {name} page")

    for name in HOSTILE:
        check_hostile_page(driver, name, scratch / name, hostile_runs[name, "html"].result(),
                           hostile_runs[name, "check"].result())
    for name in sorted({n for n, _ in fixture_runs}):
        fixture_runs[name, "html"].result()
        if (scratch / "fixtures" / name / "index.html").exists():
            open_page(driver, scratch / "fixtures" / name / "index.html", f"the page of {name}")


def main(dll):
    with tempfile.TemporaryDirectory(prefix="qxview-explorer-") as scratch:
        scratch = Path(scratch)
        # The built module's page: in the scratch folder, as the test writes
        # nothing into the build it tests.
        out = scratch / "built"
        out.mkdir()
        markup = Patch(dll).version_string("LegalCopyright",
                                           "Copyright (C) 2007 Qellan Imaging Works", SCRIPT)
        markup = markup.string("Low Ink Reminder banner", ELEMENT).save(scratch / "qxmarkup.dll")
        # Class 3 renamed 4: status information row 22 names a class without a printer row.
        broken = Patch(dll).printer_table_field(row=2, field=0, value=4).save(scratch / "qxbroken.dll")
        renamed = Patch(dll).export_name("GetInkGrayOut", "GetInkGrayOff").save(scratch / "qxrenamed.dll")
        not_module = scratch / "qxtext.dll"
        not_module.write_text("not a module\n")
        # Folders holding what no page wrote: a page never writes through,
        # replaces or removes it. The entry, how it is made, the mode.
        foreign = {"an index.html": ("index.html", "file", "--html"),
                   "a picture of a page's name": ("bitmap-510.png", "file", "--html"),
                   "a diff page's index.html": ("index.html", "file", "--diff"),
                   "an index.html linked elsewhere": ("index.html", "link", "--html"),
                   "a picture linked elsewhere": ("bitmap-510.png", "link", "--html"),
                   "a FIFO of a picture's name": ("bitmap-30500.png", "fifo", "--html"),
                   "a diff page's picture linked elsewhere": ("old-bitmap-510.png", "link", "--diff"),
                   "a file of another name": ("notes.txt", "file", "--html"),
                   "an empty folder of another user's": (None, "nobody", "--html")}
        if os.geteuid() != 0:
            skip("an empty folder of another user's: only root can make one")
            del foreign["an empty folder of another user's"]
        victim = scratch / "victim.txt"
        victim.write_text("the user's own\n")
        for case, (file_name, how, _) in foreign.items():
            make_entry(scratch / case, file_name, how, victim)
        held = {case: snapshot(scratch / case) for case in foreign}
        (scratch / "linked page").mkdir()
        (scratch / "working").mkdir()
        (scratch / "page link").symlink_to("linked page")
        hostiles = {name: hostile.make(dll, name, scratch / f"qxhostile-{i}.dll")
                    for i, name in enumerate(HOSTILE)}
        index = out / "page" / "index.html"
        with ThreadPoolExecutor(cores()) as pool:
            # The built module's page first, for the browser to start on;
            # then the fixtures, whose faults each cost a deadline (1 s, not 5).
            runs = {"page": pool.submit(qxdump, "--html", out / "page", dll),
                    "export": pool.submit(qxdump, "--export", scratch / "export", dll)}
            fixture_runs = {(name, mode): pool.submit(qxdump, "--timeout", "1", *args, module)
                            for name, module in fixture_modules().items()
                            for mode, args in (("html", ["--html", scratch / "fixtures" / name]),
                                               ("check", ["--check"]),
                                               ("status", ["--json", "--status", "all"]))}
            hostile_runs = {(name, mode): pool.submit(qxdump, *args, module)
                            for name, module in hostiles.items()
                            for mode, args in (("html", ["--html", scratch / name]),
                                               ("check", ["--check"]))}
            runs |= {"markup": pool.submit(qxdump, "--html", scratch / "markup", markup),
                     "diff": pool.submit(qxdump, "--diff", dll, markup, "--html", scratch / "diff"),
                     "broken": pool.submit(qxdump, "--html", scratch / "broken", broken),
                     "renamed": pool.submit(qxdump, "--html", scratch / "renamed", renamed),
                     "refused": pool.submit(qxdump, "--html", scratch / "refused", not_module),
                     "through a link": pool.submit(qxdump, "--html", "page link", dll, cwd=scratch),
                     "the working folder": pool.submit(qxdump, "--html", ".", dll,
                                                       cwd=scratch / "working"),
                     **{case: pool.submit(qxdump, *(["--html", scratch / case, dll] if mode == "--html"
                                                    else ["--diff", dll, dll, "--html", scratch / case]))
                        for case, (_, _, mode) in foreign.items()}}
            races = {(before, action): pool.submit(race, dll, scratch / f"race-{i}", before, action)
                     for i, (before, action, _) in enumerate(RACES)}
            # The browser looks at each page once it is written, while the
            # other runs go on.
            with tempfile.TemporaryDirectory(prefix="qxview-chromium-") as profile:
                driver = browser(profile)
                try:
                    look_at_pages(driver, scratch, index, runs, hostile_runs, fixture_runs)
                finally:
                    driver.quit()
            runs = {k: v.result() for k, v in runs.items()}
            races = {k: v.result() for k, v in races.items()}
            hostile_runs = {k: v.result() for k, v in hostile_runs.items()}
            fixture_runs = {k: v.result() for k, v in fixture_runs.items()}
        check_fixture_pages(scratch / "fixtures", {k: v for k, v in fixture_runs.items()
                                                   if k[1] != "status"})
        check_fixture_roads(scratch / "fixtures", fixture_runs)

        code, printed, err = runs["page"]
        ok(code == 0 and printed == f"{index}\n",
           f"--html exits {code} and prints {printed.strip()!r}, expected {index}: {err}")
        # The path printed is the one the user named, not where a link leads.
        code, printed, err = runs["through a link"]
        ok(code == 0 and printed == "page link/index.html\n"
           and (scratch / "linked page" / "index.html").is_file() and (scratch / "page link").is_symlink(),
           f"--html 'page link' (a link to a folder): exit {code}, prints {printed!r}: {err.strip()!r}")
        for name, expected in (("markup", 0), ("broken", 1), ("renamed", 1), ("diff", 1),
                               ("export", 0)):
            ok(runs[name][0] == expected,
               f"{name}: exit {runs[name][0]}, expected {expected}: {runs[name][2].strip()}")
        code, printed, err = runs["refused"]
        ok(code == 2 and str(not_module) in err and not (scratch / "refused" / "index.html").exists(),
           f"a text file: exit {code}, expected 2 and no page: {err.strip()!r}")

        # The working folder, even empty, is not replaced under the shell that runs in it.
        code, printed, err = runs["the working folder"]
        ok(code == 2 and not printed and ".: the working folder" in err
           and not list((scratch / "working").iterdir()),
           f"--html . in an empty folder: exit {code}, {err.strip()!r}")
        for case, (file_name, how, _) in foreign.items():
            code, printed, err = runs[case]
            said = "a folder of user nobody" if how == "nobody" else "left as it is"
            ok(code == 2 and not printed and said in err and f"{scratch / case}: " in err
               and snapshot(scratch / case) == held[case]
               and victim.read_text() == "the user's own\n",
               f"a folder holding {case}: exit {code}, {err.strip()!r}")
        for i, (before, action, message) in enumerate(RACES):
            code, printed, err, seen, left, now = races[before, action]
            folder = scratch / f"race-{i}" / "page"
            ok(seen and code == 2 and not printed and f"{folder}: {message}" in err and now == left
               and (folder.parent / "victim.txt").read_text() == "the user's own\n",
               f"a folder {before}, {action} while its page is written: the private folder "
               f"{'seen' if seen else 'never seen'}, exit {code}, {err.strip()!r}; the folder "
               f"{'as the intruder left it' if now == left else f'changed: it holds {sorted(now)[:5]}'}")
        # Whatever happened, no private folder is left behind.
        hidden = [str(p) for p in (*scratch.rglob(".qxview-*"), *out.glob(".qxview-*"))]
        ok(not hidden, f"private folders left behind: {hidden}")
    return finish("test_explorer")


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve()))
