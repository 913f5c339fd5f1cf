"""The diff page: DIR/index.html listing every change of the module diff,
with each changed picture shown old, new, and with its changed pixels
highlighted, side by side."""
from qxview.document import JsonObject
from qxview.diff import REPORTED, describe, describe_file, details, identity, not_shown, roads_count, summary
from qxview.markup import document, esc, facts, figure, img, link, scale_for, table
from qxview.pictures import highlight, save_light

KINDS = {"RT_BITMAP": "bitmap", "RT_ICON": "icon", "RT_RCDATA": "rcdata"}
TITLES = {"exports": "Exports", "tables": "Tables and fixed blocks", "roads": "Status roads",
          "resources": "Resources",
          "file": "The files (not seen by a host)"}


def changed_pictures(changes):
    """(kind, number) of every picture with a change, in report order (not
    one whose stored bytes alone differ: the pictures are the same), each
    with its changes."""
    seen: dict[tuple[str, int], list[JsonObject]] = {}
    for c in changes["resources"]:
        kind = KINDS.get(c["type"])
        if kind and c["change"] == "changed" and c.get("field") != "sha256":
            seen.setdefault((kind, c.get("id")), []).append(c)
    return seen


SWATCH = "display:inline-block;width:1.3em;height:1.3em;border:1px solid #999;vertical-align:middle"


def swatch(colour):
    """A colour (eight hex digits, RGBA) shown as a patch and its digits."""
    red, green, blue, alpha = (int(colour[i:i + 2], 16) for i in range(0, 8, 2))
    fill = f"display:block;height:100%;background:rgba({red},{green},{blue},{alpha / 255:.3f})"
    patch = f'<span class="checker" style="{SWATCH}"><span style="{fill}"></span></span>'
    return f"{patch} {esc(colour)}"


def samples_table(found):
    """The first changed pixels with their old and new colours."""
    samples: list[JsonObject] = next((c.get("samples", []) for c in found if c.get("field") == "pixels"), [])
    if not samples:
        return ""
    rows = [[esc(p["x"]), esc(p["y"]), (swatch(p["old"]), "text nowrap"),
             (swatch(p["new"]), "text nowrap")] for p in samples]
    return ("<p>The first changed pixels (colours as red, green, blue, alpha):</p>"
            + table(["x", "y", "old", "new"], rows))


def picture_section(a, b, kind, number, found, folder):
    old, new = a.picture(kind, number), b.picture(kind, number)
    if old is None or new is None:
        return ""
    figures = []
    for label, picture in (("old", old), ("new", new)):
        name = f"{label}-{kind}-{number}.png"
        with folder.create(name) as target:
            save_light(picture, target)
        figures.append(figure(img(name, picture.width, picture.height, f"{label} {kind} {number}",
                                  checker=True),
                              f"{label}: {picture.width} \u00d7 {picture.height}"))
    if old.size == new.size:
        name = f"changed-{kind}-{number}.png"
        with folder.create(name) as target:
            save_light(highlight(old, new), target)
        figures.append(figure(img(name, new.width, new.height, f"changed pixels of {kind} {number}"),
                              "changed pixels in red over the new picture"))
    scale = scale_for(*new.size)
    groups: list[int] = next((c["groups"] for c in found if c.get("groups")), [])
    named = f" of icon group{'s' if len(groups) > 1 else ''} {', '.join(map(str, groups))}" \
        if groups else ""
    return (f'<section class="picture" id="diff-{esc(kind)}-{esc(number)}">'
            f"<h3>{esc(kind.capitalize())} {esc(number)}{esc(named)} (shown at {scale}\u00d7)</h3>"
            f'<div class="pictures">{"".join(figures)}</div>{samples_table(found)}</section>')


def counted(changes, section):
    """How many changes a section has, the roads not listed among them."""
    return roads_count(changes) if section == "roads" else len(changes[section])


def _item(text, under=()):
    inner = "".join(f"<li><code>{esc(line)}</code></li>" for line in under)
    return f"<li><code>{esc(text)}</code>" + (f"<ul>{inner}</ul>" if inner else "") + "</li>"


def write(a, b, changes, folder):
    """The page and its pictures into folder (a PageFolder)."""
    pictures = changed_pictures(changes)
    body = ["<h1>Module diff</h1>",
            facts([("old", f"<code>{esc(identity(a))}</code>"),
                   ("new", f"<code>{esc(identity(b))}</code>"),
                   ("result", esc(summary(changes)))]),
            '<nav id="contents"><h2>Contents</h2><ul>'
            + "".join(f"<li>{link('diff-' + s, TITLES[s])} ({counted(changes, s)})</li>"
                      for s in (*REPORTED, "file"))
            + (f"<li>{link('diff-pictures', 'Changed pictures')} ({len(pictures)})</li>" if pictures else "")
            + "</ul></nav>"]
    for section in REPORTED:
        items = "".join(_item(describe(section, c), details(section, c)) for c in changes[section])
        left = not_shown(changes) if section == "roads" else None
        body.append(f'<section id="diff-{section}"><h2>{TITLES[section]}</h2>'
                    + (f"<ul>{items}</ul>" if items else '<p class="muted">No change.</p>')
                    + (f'<p class="muted">{esc(left)}</p>' if left else "")
                    + "</section>")
    items = "".join(_item(describe_file(c)) for c in changes["file"])
    body.append(f'<section id="diff-file"><h2>{TITLES["file"]}</h2>'
                + (f"<ul>{items}</ul>" if items else '<p class="muted">The same bytes.</p>')
                + "</section>")
    if pictures:
        body.append('<section id="diff-pictures"><h2>Changed pictures</h2>'
                    + "".join(picture_section(a, b, k, n, found, folder)
                              for (k, n), found in pictures.items())
                    + "</section>")
    folder.write_text("index.html", document(f"{a.path.name} against {b.path.name}: module diff",
                                             "".join(body)))
