"""A stand-in for tools/qxdump under the page and the diff: a copy of
tools/qxview beside a script that answers --json and --export (each alone,
or both in one run) as one behaviour says (an exit status, the bytes it prints, files it exports), so
that every way the inspector can fail reaches the front end on purpose."""
import json
import shutil
from pathlib import Path

SCRIPT = """#!/usr/bin/python3
import json, pathlib, sys
here = pathlib.Path(__file__).resolve().parent
args = sys.argv[1:]
behaviour = json.loads((here / "behaviour.json").read_text())
exporting = "--export" in args
documenting = "--json" in args or not exporting
if exporting:
    export = behaviour["export"]
    folder = pathlib.Path(args[args.index("--export") + 1])
    folder.mkdir(exist_ok=True)
    for name, data in export.get("files", {}).items():
        (folder / name).write_bytes(bytes.fromhex(data))
answer = behaviour["json"] if documenting else behaviour["export"]
sys.stdout.buffer.write(bytes.fromhex(answer.get("out", "")))
sys.stderr.write((behaviour["json"].get("err", "") if documenting else "")
                 + (behaviour["export"].get("err", "") if exporting else ""))
# Both at once: the export's failure (2, 3) wins, else the document's code.
if exporting and (not documenting or behaviour["export"]["code"] not in (0, 1)):
    sys.exit(behaviour["export"]["code"])
sys.exit(behaviour["json"]["code"])
"""


def answer(code, out=b"", err="", files=None):
    return {"code": code, "out": out.hex(), "err": err,
            "files": {name: data.hex() for name, data in (files or {}).items()}}


def install(source_tools, folder, json_answer, export_answer):
    """tools/qxview copied into folder/tools, the stand-in beside it;
    returns the command that runs the copy (add qxview's own arguments)."""
    tools = Path(folder) / "tools"
    shutil.copytree(Path(source_tools) / "qxview", tools / "qxview",
                    ignore=shutil.ignore_patterns("__pycache__"))
    script = tools / "qxdump"
    script.write_text(SCRIPT)
    script.chmod(0o755)
    (tools / "behaviour.json").write_text(json.dumps({"json": json_answer,
                                                      "export": export_answer}))
    return ["/usr/bin/env", f"PYTHONPATH={tools}", "/usr/bin/python3", "-P", "-B", "-m", "qxview"]
