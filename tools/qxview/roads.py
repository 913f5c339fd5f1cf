"""How a status road is told, the one wording the page and the diff use,
and how many rows and roads either shows at most."""
from typing import Any, Callable

# A table shows at most this many rows, and the status roads at most this
# many codes (the family's largest table has 34 rows): a hostile module's
# tables of a million bytes stay a page a browser opens. The rest are counted.
MOST_ROWS = 1024


def worded_road(steps: list[dict[str, Any]], text: Callable[[str], str] = str,
                row: Callable[[int], str] = str, bitmap: Callable[[int], str] = lambda n: f"bitmap {n}",
                problem: Callable[[str], str] = str) -> list[tuple[str, bool]]:
    """A status's printer picture road as every mode words it: one line per
    picture class its status information rows name, in class order, each
    (line, whether a printer picture row has the class). text, row, bitmap
    and problem give their form to the words, a printer row's number, a
    bitmap that is there and one missing or unchecked (the page escapes and
    links them; the diff's text takes them as they are)."""
    by_class: dict[int, dict[str, Any]] = {}  # the first step of each picture class
    for step in steps:
        by_class.setdefault(step["pictureClass"], step)
    lines = []
    for cls, step in sorted(by_class.items()):
        r, number, present = step["printerRow"], step["bitmapId"], step["bitmapPresent"]
        head = text(f"picture class {cls}")
        if r is None:
            lines.append((head + text(": no printer picture row"), False))
            continue
        if present is None:
            target = problem(f"bitmap {number} (cannot be checked)")
        elif not present:
            target = problem(f"bitmap {number} (missing: no RT_BITMAP {number} in language 1033)")
        else:
            target = bitmap(number)
        lines.append((head + text(" \u2192 printer picture row ") + row(r) + text(" \u2192 ")
                      + target, True))
    return lines
