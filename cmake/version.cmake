# Reads the project's one version from the default model's
# resources/version.h (QX_DEFAULT_MODEL), which the
# version block includes too: QX_VERSION_MAJOR, QX_VERSION_MINOR and
# QX_VERSION_TEXT ("7.00", the spelling of the version block and of the
# release's name). Included before project(), which takes MAJOR.MINOR.
set(qx_version_header ${QX_DEFAULT_MODEL}/resources/version.h)
file(STRINGS ${qx_version_header} qx_version_lines REGEX "^#define QX_VERSION_")
foreach(part MAJOR MINOR TEXT)
    if(NOT qx_version_lines MATCHES "#define QX_VERSION_${part} (\"[^\"]*\"|[0-9]+)")
        message(FATAL_ERROR "resources/version.h: no QX_VERSION_${part}")
    endif()
    string(REPLACE "\"" "" QX_VERSION_${part} "${CMAKE_MATCH_1}")
endforeach()
# The text must spell the numbers, or the two halves of the version block
# would disagree.
if(QX_VERSION_MINOR LESS 10)
    set(qx_version_spelled "${QX_VERSION_MAJOR}.0${QX_VERSION_MINOR}")
else()
    set(qx_version_spelled "${QX_VERSION_MAJOR}.${QX_VERSION_MINOR}")
endif()
if(NOT QX_VERSION_TEXT STREQUAL qx_version_spelled)
    message(FATAL_ERROR "resources/version.h: QX_VERSION_TEXT is \"${QX_VERSION_TEXT}\", "
        "but MAJOR ${QX_VERSION_MAJOR} and MINOR ${QX_VERSION_MINOR} spell \"${qx_version_spelled}\"")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${qx_version_header})
