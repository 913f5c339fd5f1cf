// QX_TBL09's version, which the version block of its base reads from here
// (version.rc): the major number, the minor one, and the two spelled as
// the release names them.
#define QX_VERSION_MAJOR 1
#define QX_VERSION_MINOR 0
#define QX_VERSION_TEXT "1.00"
