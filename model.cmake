# QX_TBL07's model folder is the top of the tree: include/qx_tbl07.h,
# tables/, resources/ and expected/ are its files (models/README.md).
set(QX_MODEL_NAME QX_TBL07)
# The release's version (make dist's name, the CMake package, the host
# README); the version block of resources/version.h states the same.
set(QX_MODEL_VERSION 7.00)
