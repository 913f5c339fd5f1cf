// The project's one version: the module's version block, the CMake project
// and the release's name all read it from here (CMake with a regular
// expression, so keep each value a plain number or string on its line).
// QX_VERSION_TEXT is how the version block and the release spell it:
// the major number, a point, the minor number in two digits.
#define QX_VERSION_MAJOR 7
#define QX_VERSION_MINOR 0
#define QX_VERSION_TEXT "7.00"
