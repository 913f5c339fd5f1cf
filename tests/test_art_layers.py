#!/usr/bin/python3
"""The drawing program's layer check (art/layers.cmake, run by its build):
it names every include that climbs a layer, and every include of the two
headers the layers below take from program/ (so that no include cycle can
run between the layers), and passes the tree as it is."""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from qxtest import finish, ok

ART = Path(os.environ["QX_SOURCE_DIR"]) / "art"
HEADLINE = "an include climbs a layer of the drawing program"

# (file, its text, the offending includes the check must name)
CASES = [
    # An encoder that writes files: it includes program/, which includes encoders/.
    ("encoders/icon_set.h", '#include "program/output.h"\n', ["program/output.h"]),
    ("encoders/store.cpp", '  #  include "program/registry.h"\n', ["program/registry.h"]),
    ("encoders/rle4.cpp", '#include "program/fail.h"\n#include "primitives/image.h"\n', []),
    ("encoders/bmp.cpp", '#include "program/manifest.h"\n', ["program/manifest.h"]),
    ("encoders/marks.cpp", '#include "marks/marks.h"\n', ["marks/marks.h"]),
    ("primitives/text.cpp", '#include "program/manifest.h"\n#include "program/fail.h"\n', []),
    ("primitives/canvas.h", '#include "encoders/bytes.h"\n', ["encoders/bytes.h"]),
    ("program/output.h", '#include "encoders/bytes.h"\n#include "encoders/bmp.h"\n', []),
    ("program/output.cpp", '#include "encoders/palette.h"\n', ["encoders/palette.h"]),
    ("program/canvas.cpp", '#include "primitives/image.h"\n', ["primitives/image.h"]),
    # What the layers below take from program/ includes nothing of the program's.
    ("program/fail.h", '#include "encoders/bytes.h"\n', ["encoders/bytes.h"]),
    ("program/manifest.h", '#include "program/output.h"\n', ["program/output.h"]),
    ("program/fail.cpp", '#include "program/fail.h"\n#include "encoders/bytes.h"\n', []),
]


def check(folder: Path) -> tuple[int, str]:
    """The check's exit code and messages on the layers in `folder`; its
    stamp goes to a scratch folder of its own."""
    with tempfile.TemporaryDirectory() as scratch:
        stamp = Path(scratch) / "layers.stamp"
        done = subprocess.run(["cmake", f"-DSTAMP={stamp}", "-P", str(ART / "layers.cmake")],
                              cwd=folder, capture_output=True, text=True, timeout=60)
        ok((done.returncode == 0) == stamp.exists(),
           f"the check exits {done.returncode}, the stamp {'is' if stamp.exists() else 'is not'} made")
    return done.returncode, " ".join((done.stdout + done.stderr).split())


def main() -> int:
    code, said = check(ART)
    ok(code == 0, f"the layers of art/ as they are: exit {code}: {said}")
    for name, text, named in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            path = Path(scratch) / name
            path.parent.mkdir(parents=True)
            path.write_text(text)
            code, said = check(Path(scratch))
            if named:
                missing = [i for i in named if f"art/{name} includes {i}" not in said]
                ok(code != 0 and HEADLINE in said and not missing,
                   f"{name} with {text!r}: exit {code}, not named: {missing}: {said}")
            else:
                ok(code == 0, f"{name} with {text!r}: refused: {said}")
    return finish("test_art_layers")


if __name__ == "__main__":
    sys.exit(main())
