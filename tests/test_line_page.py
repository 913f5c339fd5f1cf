#!/usr/bin/python3
"""The line page (tools/qxdump --html DIR M1 M2 ...) over every model built
here, hostile copies of the built module (one under a file name of markup
and control characters), fixture modules of the inspector and files that
are no module, opened from the file system in headless Chromium: a row per
module in the index with its facts as the file and the inspector's own
--json give them, or why it was not read; each matrix cell the count the
pair's --diff --json lists in that place; each module's and each pair's
page byte for byte what the mode alone writes; every link relative and
landing on a file written (and an anchor in it); the exit status the worst
of the modules'; the same bytes on a second run over the first. A folder
holding what no line page wrote, in a module's folder or as one, is
refused and left as it is; an earlier page of either kind is replaced."""
import hashlib
import html
import json
import os
import re
import shutil
import sys
import tempfile
from collections import Counter
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

import hostile
from qxrun import fixture_modules, front_end_failed, qxdump
from qxtest import finish, ok
from qxview.terminal import shown
from browser import browser
from selenium.webdriver.common.by import By

BUILD = Path(os.environ["QX_BUILD_DIR"])
# The resource types a module of the family holds; any other is counted as one.
FAMILY_TYPES = ("RT_BITMAP", "RT_ICON", "RT_GROUP_ICON", "RT_RCDATA", "RT_STRING", "RT_VERSION")
OTHER_TYPES = "other types"
HOSTILE = ("broken arrow backdrop", "lower-case resource type", "control characters in version strings")
FIXTURES = ("qxdump_fixture", "qxdump_fault_roads_disagree", "qxdump_fault_dllmain_false")
# A module's file name that is markup and drives a terminal, were either let through.
MARKUP_NAME = "<i id=injected>QX\x1b[2J.dll"
CONTROL = re.compile("[\x00-\x09\x0b-\x1f\x7f-\x9f]")
ATTRIBUTES = re.compile(r'\s(href|src)="([^"]*)"')
IDS = re.compile(r'\sid="([^"]*)"')
UNDECODED = """return Array.from(document.images)
  .filter(i => !(i.complete && i.naturalWidth > 0)).map(i => i.getAttribute('src'));"""


def line_models():
    """The module of every model folder built here, this folder's own
    first, as make line lists them (tools/line.cmake)."""
    return [Path(p) for p in (BUILD / "line-modules.txt").read_text().splitlines() if p]


def tree(folder):
    """{relative path: bytes} of every file under a folder; a link or
    anything else than a file or folder named as such."""
    found = {}
    for path in sorted(Path(folder).rglob("*")):
        if path.is_symlink() or not (path.is_file() or path.is_dir()):
            found[str(path.relative_to(folder))] = ("not a file", os.readlink(path) if path.is_symlink()
                                                    else path.lstat().st_mode)
        elif path.is_file():
            found[str(path.relative_to(folder))] = path.read_bytes()
    return found


def file_facts(path):
    data = Path(path).read_bytes()
    return len(data), hashlib.sha256(data).hexdigest()


def places(diff):
    """What a --diff --json document lists, counted by the line page's places."""
    found = Counter({"all": 0})
    for section in ("exports", "tables", "resources"):
        for c in diff[section]:
            found["all"] += 1
            found["exports" if section == "exports" else c["table"] if section == "tables"
                  else c["type"] if c["type"] in FAMILY_TYPES else OTHER_TYPES] += 1
    return found


def expected_row(number, path, inspection):
    """The index row of a module, from the file and from its own --json run:
    [number, name, check, file version, bytes, SHA-256, path]."""
    code, out, err = inspection
    if code == 2:
        said = [line for line in err.split("\n") if line.startswith("qxdump: ")][-1]
        # The inspector names the path as it shows any text: escaped.
        why = said.removeprefix("qxdump: ").removeprefix(f"{shown(path)}: ")
        return [str(number), Path(path).name, f"not read: {why}", "", "", "", str(path)]
    doc = json.loads(out)
    findings = len(doc["findings"])
    version = (doc["resources"]["version"] or {}).get("fileVersion")
    version = "none" if version is None else version
    size, sha256 = file_facts(path)
    check = "passed" if not findings else f"{findings} finding{'s' if findings > 1 else ''}"
    return [str(number), Path(path).name, check, version, str(size), sha256, str(path)]


def cell_texts(row):
    return [td.get_attribute("textContent") for td in row.find_elements(By.TAG_NAME, "td")]


def check_index(driver, modules, inspections):
    rows = driver.find_elements(By.CSS_SELECTOR, "#modules tbody tr")
    ok(len(rows) == len(modules), f"the index has {len(rows)} rows, {len(modules)} modules")
    for number, (path, row) in enumerate(zip(modules, rows), 1):
        want = expected_row(number, path, inspections[path])
        got = cell_texts(row)
        ok(got == want and row.get_attribute("id") == f"module-{number}",
           f"module {number} ({path!r}): the index row {got}, expected {want}")


def check_matrix(driver, modules, inspections, diffs):
    """Every cell against --diff M1 MN --json: its count at that place, or
    'same'; a module the diff cannot read (nor the line) 'not read'."""
    headers = [th.get_attribute("textContent")
               for th in driver.find_elements(By.CSS_SELECTOR, "#matrix thead th")]
    rows = driver.find_elements(By.CSS_SELECTOR, "#matrix tbody tr")
    ok(headers[:3] == ["module", "all", "exports"] and len(rows) == len(modules),
       f"the matrix: headers {headers[:3]}, {len(rows)} rows for {len(modules)} modules")
    first = cell_texts(rows[0])
    ok(first[1:] == ["compared with"] + [""] * (len(headers) - 2),
       f"the first module's row of the matrix: {first[:4]}")
    for number, (path, row) in enumerate(zip(modules[1:], rows[1:]), 2):
        got = cell_texts(row)
        code, out, err = diffs[path]
        if inspections[path][0] == 2:
            ok(code == 2 and got[1:] == ["not read"] * (len(headers) - 1),
               f"module {number}, not read: the diff exits {code}, its cells {got[1:4]}")
            continue
        if not ok(code in (0, 1), f"--diff of module {number}: exit {code}: {err.strip()!r}"):
            continue
        found = places(json.loads(out))
        hidden = set(found) - set(headers)
        ok(not hidden, f"module {number}: what differs in {sorted(hidden)} has no column")
        want = [str(found[h]) if found[h] else "same" for h in headers[1:]]
        ok(got[1:] == want, f"module {number} ({path!r}): the matrix row "
                            f"{dict(zip(headers[1:], got[1:]))}, --diff --json {dict(found)}")
        # Each cell links to the part of the pair's diff page it counts.
        links = [a.get_dom_attribute("href") for a in row.find_elements(By.CSS_SELECTOR, "td a")][1:]
        parts = ["", "#diff-exports"] + ["#diff-resources" if h in (*FAMILY_TYPES, OTHER_TYPES)
                                         else "#diff-tables" for h in headers[3:]]
        want_links = [f"diff-{number}/index.html{part}" for part in parts]
        ok(links == want_links, f"module {number}: the matrix links {links[:3]}, expected {want_links[:3]}")


def check_links(folder):
    """Every link and picture of every page under the folder: relative,
    inside it, a file written there, and an anchor of that file."""
    folder = Path(folder).resolve()
    pages = sorted(folder.rglob("*.html"))
    ids = {p: set(IDS.findall(p.read_text(encoding="utf-8"))) for p in pages}
    bad = []
    for page in pages:
        for kind, value in ATTRIBUTES.findall(page.read_text(encoding="utf-8")):
            value = html.unescape(value)
            path, _, anchor = value.partition("#")
            target = (page.parent / path).resolve() if path else page
            if ":" in path or path.startswith("/") or not target.is_relative_to(folder) \
                    or not target.is_file() or (anchor and anchor not in ids.get(target, ())):
                bad.append(f"{page.relative_to(folder)}: {kind}={value!r}")
    ok(pages and not bad, f"links that land nowhere: {bad[:5]} ({len(bad)} in {len(pages)} pages)")


def check_parts(folder, alone, runs):
    """Each module's page and a pair's diff page, as --html and
    --diff --html write them alone (into alone/NAME)."""
    for name, (code, _, err) in runs.items():
        ok(code in (0, 1) and tree(folder / name) == tree(alone / name),
           f"{name} of the line page is not the page its mode writes alone (exit {code}: "
           f"{err.strip()[-200:]!r})")


def browse(folder, modules, inspections, diffs):
    with tempfile.TemporaryDirectory(prefix="qxview-chromium-") as profile:
        driver = browser(profile)
        try:
            driver.get((folder / "index.html").resolve().as_uri())
            errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
            ok(not errors, f"the line page: console errors {errors[:3]}")
            ok(not driver.find_elements(By.ID, "injected")
               and driver.execute_script("return document.scripts.length") == 0,
               "a module's file name became markup on the line page")
            driver.save_screenshot(str(BUILD / "line-page.png"))
            check_index(driver, modules, inspections)
            check_matrix(driver, modules, inspections, diffs)
            # A module's name leads to its page, its pictures decoded there.
            driver.find_element(By.CSS_SELECTOR, "#module-1 a").click()
            ok(driver.current_url.endswith("/module-1/index.html")
               and not driver.execute_script(UNDECODED)
               and driver.find_element(By.TAG_NAME, "h1").text == f"Module explorer: {modules[0].name}",
               f"the first module's link leads to {driver.current_url}")
        finally:
            driver.quit()


def refusals(line, victim):
    """Copies of a line page, each changed so that it holds what no page of
    qxdump's wrote: (case, how)."""
    def entry_in_module(copy):
        (copy / "module-1" / "notes.txt").write_text("the user's own\n")

    def module_linked(copy):
        shutil.rmtree(copy / "module-2")
        (copy / "module-2").symlink_to(victim)

    def picture_linked(copy):
        picture = sorted((copy / "module-1").glob("*.png"))[0]
        picture.unlink()
        picture.symlink_to(victim / "index.html")

    return {"a file of another name in a module's folder": entry_in_module,
            "a module's folder linked to a folder elsewhere": module_linked,
            "a picture of a module's page linked elsewhere": picture_linked,
            "an empty folder of a diff page's name": lambda c: (c / "diff-99").mkdir(),
            "a folder of a page's name in a module's folder": lambda c: (c / "module-1" / "diff-2").mkdir(),
            "a file of a module folder's name": lambda c: (c / "module-99").write_text("mine\n")}


def main(dll):
    out = BUILD / "test_line_page"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir()
    with tempfile.TemporaryDirectory(prefix="qxview-line-") as scratch:
        scratch = Path(scratch)
        hostiles = [hostile.make(dll, name, scratch / f"qxhostile-{i}.dll")
                    for i, name in enumerate(HOSTILE)]
        shutil.copy(dll, scratch / MARKUP_NAME)
        text = scratch / "notes\x1b]0;pwned\x07.dll"
        text.write_text("not a module\n")
        fixtures = fixture_modules()
        models = line_models()
        ok(models[0] == dll, f"the line's models begin with {models[0]}, not the module under test")
        modules = [*models, *hostiles, scratch / MARKUP_NAME,
                   *(fixtures[name] for name in FIXTURES), text, scratch / "absent.dll"]
        line = out / "line"
        with ThreadPoolExecutor(8) as pool:
            first_run = pool.submit(qxdump, "--html", line, *modules)
            inspections = {m: pool.submit(qxdump, "--json", m) for m in modules}
            diffs = {m: pool.submit(qxdump, "--diff", "--json", modules[0], m) for m in modules[1:]}
            # Parts of the line page as their modes write them alone: the
            # first module's page, a hostile one's, the markup-named one's,
            # and a pair's diff page.
            shown = [1, modules.index(hostiles[0]) + 1, modules.index(scratch / MARKUP_NAME) + 1]
            parts = {**{f"module-{n}": ["--html", out / "alone" / f"module-{n}", modules[n - 1]]
                        for n in shown},
                     "diff-2": ["--diff", modules[0], modules[1], "--html", out / "alone" / "diff-2"]}
            alone = {name: pool.submit(qxdump, *args) for name, args in parts.items()}
            inspections = {m: f.result() for m, f in inspections.items()}
            diffs = {m: f.result() for m, f in diffs.items()}
            alone = {name: f.result() for name, f in alone.items()}
            first_run = first_run.result()
            # The line's verdict is its worst module's: with every module
            # (the run above), without those not read, and the built models alone.
            read = [m for m in modules if inspections[m][0] != 2]
            lines = {"every module": modules, "every module read": read,
                     "the built models": models}
            verdicts = {case: pool.submit(qxdump, "--html", out / f"verdict-{i}", *members)
                        for i, (case, members) in enumerate(lines.items()) if members is not modules}
            verdicts = {"every module": first_run, **{case: f.result() for case, f in verdicts.items()}}

        code, printed, err = first_run
        worst = max(inspections[m][0] for m in modules)
        ok(code == worst == 2 and printed == f"{line}/index.html\n" and not front_end_failed(err),
           f"the line page: exit {code} (the worst module: {worst}), prints {printed!r}: "
           f"{err.strip()[-300:]!r}")
        ok(not CONTROL.search(printed + err),
           f"the line page's output holds a control character: {err!r}")
        for case, members in lines.items():
            code, printed, err = verdicts[case]
            want = max(inspections[m][0] for m in members)
            ok(code == want and printed.endswith("/index.html\n"),
               f"the line page of {case}: exit {code}, its worst module {want}: {err.strip()[-200:]!r}")
        ok(sorted(set(verdicts[c][0] for c in lines)) == [0, 1, 2],
           f"the lines give exits {[verdicts[c][0] for c in lines]}: not every verdict is tried")

        check_links(line)
        check_parts(line, out / "alone", alone)
        browse(line, modules, inspections, diffs)

        # A second run over the first: the earlier line page replaced, the same bytes.
        before = tree(line)
        code, printed, err = qxdump("--html", line, *modules)
        after = tree(line)
        changed = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
        ok(code == 2 and not changed, f"a second run over the first: exit {code}, files that differ "
                                      f"{changed[:5]}: {err.strip()[-200:]!r}")

        # What no line page wrote is never replaced, written through or removed.
        victim = scratch / "victim"
        shutil.copytree(out / "alone" / "module-1", victim)
        held_victim = tree(victim)
        cases = refusals(line, victim)
        for i, (case, change) in enumerate(cases.items()):
            copy = scratch / f"refused-{i}"
            shutil.copytree(line, copy, symlinks=True)
            change(copy)
        held = {case: tree(scratch / f"refused-{i}") for i, case in enumerate(cases)}
        with ThreadPoolExecutor(8) as pool:
            runs = {case: pool.submit(qxdump, "--html", scratch / f"refused-{i}", *modules[:2])
                    for i, case in enumerate(cases)}
            # An earlier page of either kind is replaced by the other.
            shutil.copytree(line, scratch / "line over single", symlinks=True)
            single_over_line = pool.submit(qxdump, "--html", scratch / "line over single", dll)
            line_over_single = pool.submit(qxdump, "--html", out / "alone" / "module-1", *modules[:2])
            runs = {case: f.result() for case, f in runs.items()}
            single_over_line, line_over_single = single_over_line.result(), line_over_single.result()
        for i, case in enumerate(cases):
            code, printed, err = runs[case]
            folder = scratch / f"refused-{i}"
            ok(code == 2 and not printed and f"{folder}: " in err and "left as it is" in err
               and tree(folder) == held[case] and tree(victim) == held_victim,
               f"a line page holding {case}: exit {code}, {err.strip()!r}")
        code, _, err = single_over_line
        names = sorted(p.name for p in (scratch / "line over single").iterdir())
        ok(code == 0 and not [n for n in names if n.startswith(("module-", "diff-"))] and "index.html" in names,
           f"a module's page over a line page: exit {code}, the folder holds {names[:5]}: {err.strip()!r}")
        code, _, err = line_over_single
        names = sorted(p.name for p in (out / "alone" / "module-1").iterdir())
        ok(code == 0 and names == ["diff-2", "index.html", "module-1", "module-2"],
           f"a line page over a module's page: exit {code}, the folder holds {names[:5]}: {err.strip()!r}")
        hidden = [str(p) for p in (*scratch.rglob(".qxview-*"), *out.rglob(".qxview-*"))]
        ok(not hidden, f"private folders left behind: {hidden}")
    return finish("test_line_page")


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1]).resolve()))
