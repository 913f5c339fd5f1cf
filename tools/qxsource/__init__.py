"""The importer: qxdump --source, a module read back as a model folder."""
