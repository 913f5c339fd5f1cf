# QX_TBL07, the default model (the Makefile's DEFAULT_MODEL): printer type
# 705, four inks, its pictures drawn by art/ (make art).
set(QX_MODEL_NAME QX_TBL07)
# The release's version (make dist's name, the CMake package, the host
# README); the version block of resources/version.h states the same.
set(QX_MODEL_VERSION 7.00)
