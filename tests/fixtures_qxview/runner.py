"""tools/qxdump as the explorer and diff tests run it."""
import os
import subprocess
import tempfile
from pathlib import Path

QXDUMP = Path(os.environ["QX_SOURCE_DIR"]) / "tools" / "qxdump"


def qxdump(*args):
    """Exit code, stdout and stderr. Files, not pipes: Wine's helpers would
    hold a pipe open for seconds after the program ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        code = subprocess.call([str(QXDUMP), *map(str, args)], stdout=out, stderr=err)
        out.seek(0)
        err.seek(0)
        return code, out.read().decode(), err.read().decode()
