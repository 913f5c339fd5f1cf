# QX_TBL07's model folder is the top of the tree: include/qx_tbl07.h,
# tables/, resources/ and expected/ are its files (models/README.md).
set(QX_MODEL_NAME QX_TBL07)
