"""HTML for the explorer and diff pages. Every text that comes from a module
passes through esc(); the page carries no script and a policy that would
refuse one, so text from a module can never run or change the page."""
import html

STYLE = """
body{font:14px/1.45 system-ui,sans-serif;color:#1d1d1d;background:#fff;margin:0 2em 4em;max-width:110em}
h1{font-size:1.45em;margin:.8em 0 .3em}h2{font-size:1.2em;border-bottom:1px solid #bbb;margin:2em 0 .5em;padding-bottom:.1em}
h3{font-size:1.05em;margin:1.4em 0 .3em}
code,.mono,td{font-family:ui-monospace,"DejaVu Sans Mono",monospace;font-size:13px}
table{border-collapse:collapse;margin:.3em 0 .8em}
th,td{border:1px solid #c8c8c8;padding:1px 7px;text-align:right;vertical-align:top}
th{background:#eef0f3;font-weight:600}td.text,th.text{text-align:left}.nowrap{white-space:nowrap}
tr.terminator td{background:#fbf6e2;color:#6b5a10}
tr.absent td{color:#999;text-decoration:line-through}
.special{color:#9b3d00}.muted{color:#777}
.problem,.failed{color:#b00020;font-weight:600}.passed{color:#1b6e20;font-weight:600}
dl.facts{display:grid;grid-template-columns:max-content auto;gap:0 1em;margin:.3em 0}
dl.facts dt{color:#555}dl.facts dd{margin:0}
nav ul{margin:.2em 0;padding-left:1.2em}nav li{margin:.1em 0}
nav .inline a{margin-right:.55em;display:inline-block}
.pictures{display:flex;flex-wrap:wrap;gap:1.2em;align-items:flex-start}
figure{margin:0}figcaption{font-size:12px;color:#444;margin-top:.2em}
img.px{image-rendering:crisp-edges;image-rendering:pixelated;display:block;border:1px solid #999}
.checker{background:repeating-conic-gradient(#c4c4c4 0 25%,#fff 0 50%) 0 0/12px 12px}
.stack{position:relative}.stack img+img{position:absolute;left:0;top:0}
:target{outline:3px solid #f0a020;outline-offset:2px}
section.picture{display:inline-block;vertical-align:top;margin:0 2em 1.5em 0}
section.picture dl.facts dd{max-width:34em}
"""  # noqa: E501 - rules kept in groups of a line
POLICY = "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' file: data:"


def esc(value):
    return html.escape(str(value), quote=True)


def link(target, text):
    return f'<a href="#{esc(target)}">{esc(text)}</a>'


# Every page begins with this line: it tells a page of ours from a file
# of the same name that a page must not remove.
HEAD = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        f"<meta http-equiv=\"Content-Security-Policy\" content=\"{POLICY}\">\n")


def document(title, body, style=""):
    """A whole page; `style`: rules of its own after the pages' common ones."""
    return (HEAD +
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{esc(title)}</title>\n<style>{STYLE}{style}</style>\n</head>\n<body>\n"
            f"{body}\n</body>\n</html>\n")


def facts(pairs):
    """A definition list of (label, html) pairs; the html is already escaped."""
    items = "".join(f"<dt>{esc(k)}</dt><dd>{v}</dd>" for k, v in pairs)
    return f'<dl class="facts">{items}</dl>'


def table(headers, rows, row_class=None, row_id=None):
    """headers: texts; rows: lists of cell html (already escaped) or
    (html, class) pairs. row_class/row_id: functions of the row index."""
    head = "".join(f"<th>{esc(h)}</th>" for h in headers)
    body = []
    for r, cells in enumerate(rows):
        attributes = ""
        if row_id and row_id(r):
            attributes += f' id="{esc(row_id(r))}"'
        if row_class and row_class(r):
            attributes += f' class="{esc(row_class(r))}"'
        tds = "".join(f'<td class="{c[1]}">{c[0]}</td>' if isinstance(c, tuple) else f"<td>{c}</td>"
                      for c in cells)
        body.append(f"<tr{attributes}>{tds}</tr>")
    return f"<table><thead><tr>{head}</tr></thead><tbody>{''.join(body)}</tbody></table>"


def scale_for(width, height):
    """Enlargement that keeps small pictures readable and large ones on screen."""
    side = max(width, height)
    return 4 if side <= 40 else 3 if side <= 128 else 2 if side <= 480 else 1


def img(src, width, height, alt, scale=None, checker=False, extra_class=""):
    scale = scale or scale_for(width, height)
    classes = " ".join(c for c in ("px", "checker" if checker else "", extra_class) if c)
    return (f'<img class="{classes}" src="{esc(src)}" width="{width * scale}" '
            f'height="{height * scale}" alt="{esc(alt)}">')


def figure(content, caption):
    return f"<figure>{content}<figcaption>{caption}</figcaption></figure>"
