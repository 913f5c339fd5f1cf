# GNU windres compiles each script from its own folder (scripts/windres-here.py
# says why), so that any checkout path builds. llvm-windres starts its
# preprocessor without a shell and needs no such help.
if(CMAKE_RC_COMPILER MATCHES "windres$" AND NOT CMAKE_RC_COMPILER MATCHES "llvm-windres$")
    # A rule is written as it stands: the path is quoted for the shell here,
    # and for Ninja a '$' is doubled.
    get_filename_component(qx_windres_here ${CMAKE_CURRENT_LIST_DIR}/../scripts/windres-here.py ABSOLUTE)
    string(REPLACE "'" "'\\''" qx_windres_here "${qx_windres_here}")
    if(CMAKE_GENERATOR MATCHES "Ninja")
        string(REPLACE "$" "$$" qx_windres_here "${qx_windres_here}")
    endif()
    set(CMAKE_RC_COMPILE_OBJECT
        "${QX_PYTHON} '${qx_windres_here}' <CMAKE_RC_COMPILER> -O coff <DEFINES> <INCLUDES> <FLAGS> <SOURCE> <OBJECT>")
endif()
