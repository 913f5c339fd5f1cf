"""The explorer page and the module diff: qxdump --html and --diff, and the
reading of a module's document that the other Python tools share."""
