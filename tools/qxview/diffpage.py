"""The diff page: DIR/index.html listing every change of the module diff,
with each changed picture shown old, new, and with its changed pixels
highlighted, side by side."""
from fnmatch import fnmatch

from diff import SECTIONS, describe, identity, summary
from markup import document, esc, facts, figure, img, link, prepare, scale_for
from pictures import highlight, save_light

KINDS = {"RT_BITMAP": "bitmap", "RT_ICON": "icon", "RT_RCDATA": "rcdata"}
TITLES = {"exports": "Exports", "tables": "Tables and fixed blocks", "resources": "Resources"}


def changed_pictures(changes):
    """(kind, number) of every picture with a change, in report order (not
    one whose stored bytes alone differ: the pictures are the same)."""
    seen = []
    for c in changes["resources"]:
        key = (KINDS.get(c["type"]), c.get("id"))
        if key[0] and c["change"] == "changed" and c.get("field") != "sha256" and key not in seen:
            seen.append(key)
    return seen


def picture_section(a, b, kind, number, folder):
    old, new = a.picture(kind, number), b.picture(kind, number)
    if old is None or new is None:
        return ""
    figures = []
    for label, picture in (("old", old), ("new", new)):
        name = f"{label}-{kind}-{number}.png"
        save_light(picture, folder / name)
        figures.append(figure(img(name, *picture.size, f"{label} {kind} {number}", checker=True),
                              f"{label}: {picture.width} \u00d7 {picture.height}"))
    if old.size == new.size:
        name = f"changed-{kind}-{number}.png"
        save_light(highlight(old, new), folder / name)
        figures.append(figure(img(name, *new.size, f"changed pixels of {kind} {number}"),
                              "changed pixels in red over the new picture"))
    scale = scale_for(*new.size)
    return (f'<section class="picture" id="diff-{esc(kind)}-{esc(number)}">'
            f"<h3>{esc(kind.capitalize())} {esc(number)} (shown at {scale}\u00d7)</h3>"
            f'<div class="pictures">{"".join(figures)}</div></section>')


def write(a, b, changes, folder):
    folder = prepare(folder, lambda name: fnmatch(name, "*-*-*.png")
                     and name.split("-")[0] in ("old", "new", "changed"))
    pictures = changed_pictures(changes)
    body = ["<h1>Module diff</h1>",
            facts([("old", f"<code>{esc(identity(a))}</code>"),
                   ("new", f"<code>{esc(identity(b))}</code>"),
                   ("result", esc(summary(changes)))]),
            '<nav id="contents"><h2>Contents</h2><ul>'
            + "".join(f"<li>{link('diff-' + s, TITLES[s])} ({len(changes[s])})</li>" for s in SECTIONS)
            + (f"<li>{link('diff-pictures', 'Changed pictures')} ({len(pictures)})</li>" if pictures else "")
            + "</ul></nav>"]
    for section in SECTIONS:
        items = "".join(f"<li><code>{esc(describe(section, c))}</code></li>" for c in changes[section])
        body.append(f'<section id="diff-{section}"><h2>{TITLES[section]}</h2>'
                    + (f"<ul>{items}</ul>" if items else '<p class="muted">No change.</p>')
                    + "</section>")
    if pictures:
        body.append('<section id="diff-pictures"><h2>Changed pictures</h2>'
                    + "".join(picture_section(a, b, k, n, folder) for k, n in pictures)
                    + "</section>")
    page = folder / "index.html"
    page.write_text(document(f"{a.path.name} against {b.path.name}: module diff", "".join(body)),
                    encoding="utf-8")
    return page
