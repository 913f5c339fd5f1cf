"""The inspector's qxdump-source/1 document as the importer reads it,
checked once, before anything uses it: its schema's name, then every key
and type the importer relies on, then what the parts say of each other (a
table of the family has its facts, a record's fields fill it). A document
that fails is named as the inspector's fault; past this door a fault is
the importer's own."""
import re
from typing import Any

from qxsource.model import SHAPES
from qxsource.records import TYPES, fields, record_size
from qxview.document import BOOL, INT, NULL, STR, Broken, JsonObject, Mapping, Text, checked, load

SCHEMA = "qxdump-source/1"
WHAT = "the inspector's document"

HEX = Text(re.compile("(?:[0-9A-F]{2})*").fullmatch)  # bytes, two upper-case digits each
ADDRESS = Text(re.compile("0x[0-9A-F]{8}").fullmatch)
C_NAME = Text(re.compile("[A-Za-z_][A-Za-z0-9_]*").fullmatch)  # it names C source and files
FIELD = {"name": C_NAME, "type": Text(TYPES.__contains__), "count": (INT, NULL)}
PLACED = {"getter": C_NAME, "record": C_NAME, "fields": [FIELD], "file": C_NAME,
          "sizeStem": C_NAME}
INSPECTION = {
    "findings": [STR], "findingCodes": [STR],
    "exports": [{"name": C_NAME, "shape": Text(SHAPES.__contains__), "entry": (ADDRESS, NULL),
                 "present": BOOL, "sharedWith": [STR]}],
    "otherExports": [{"ordinal": INT, "name": (STR, NULL)}],
    "imports": [STR], "importsMore": INT,
    "scalars": Mapping((INT, NULL)),
    "fixedBlocks": Mapping({"image": HEX}),
    "tables": Mapping({"size": INT, "rowCount": INT, "problem": (STR, NULL), "image": HEX,
                       "terminatorRow": (INT, NULL)}),
    "resources": {"rcdata": [{"id?": INT, "png": BOOL}]},
    "family": {"tables": [{**PLACED, "recordSize": INT, "array": C_NAME}],
               "blocks": [{**PLACED, "size": INT, "variable": C_NAME}]},
}
SOURCE_FACTS = {
    "schema": STR,
    "helpers": Mapping({"problem": (STR, NULL), "probes": [{"argument": ADDRESS, "result": INT}]}),
    "stored": [{"type": (INT, STR), "name": (INT, STR), "language": INT, "problem": (STR, NULL),
                "bytes": (HEX, NULL)}],
    "inspection": INSPECTION,
}


def _disagreement(doc: JsonObject) -> str | None:
    """What the inspection's parts say against each other, or None."""
    if len(doc["findingCodes"]) != len(doc["findings"]):
        return "its findings and their codes are not one list"
    family = doc["family"]
    for kind, facts, size in (("tables", doc["tables"], "recordSize"),
                              ("blocks", doc["fixedBlocks"], "size")):
        for placed in family[kind]:
            if placed["getter"] not in facts:
                return f"family.{kind} names {placed['getter']}, which it gives no facts of"
            if any(f["count"] is not None and f["count"] < 1 for f in placed["fields"]):
                return f"a field of {placed['record']} counts no elements"
            if not placed["fields"] or record_size(fields(placed["fields"])) != placed[size]:
                return f"the fields of {placed['record']} do not fill its {placed[size]} bytes"
    return None


def source_facts(text: str) -> Any:
    """The document, checked (raises Broken, naming what is wrong)."""
    facts = load(text, {"schema": STR}, WHAT)
    if facts["schema"] != SCHEMA:
        raise Broken(f"{WHAT} is not {SCHEMA}")
    checked(facts, SOURCE_FACTS, WHAT)
    if (why := _disagreement(facts["inspection"])):
        raise Broken(f"{WHAT}: {why}")
    return facts
