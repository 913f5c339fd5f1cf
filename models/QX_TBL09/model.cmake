# QX_TBL09: QX_TBL07 with a black cartridge of its own. A derived model
# (models/README.md): it holds what it changes, the rest is its base's.
set(QX_MODEL_BASE ../QX_TBL07)
set(QX_MODEL_NAME QX_TBL09)
set(QX_MODEL_VERSION 1.00)
