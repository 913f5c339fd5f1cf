"""How the composition names a folder: in a message, and as the type a
failing row check names (qx::folder::models_QX_TBL09)."""
import os
import re

# Set once by the command: folders inside it are named relative to it.
TREE = None


def shown(path):
    """A path for a message: relative to the tree where it lies inside it,
    control characters escaped."""
    path = os.path.abspath(path)
    if TREE is not None:
        relative = os.path.relpath(path, TREE)
        if not relative.startswith(os.pardir):
            path = relative
    return "".join(c if c.isprintable() else f"\\x{ord(c):02X}" for c in path)


def tag(path):
    """The folder as a C++ identifier: its shown name, each run of other
    characters than letters and digits one '_'."""
    name = re.sub(r"[^A-Za-z0-9]+", "_", shown(path)).strip("_") or "folder"
    return name if not name[0].isdigit() else "in_" + name
