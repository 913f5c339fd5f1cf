# The explorer page and the module diff read modules through tools/qxdump,
# which needs the built inspector and the shared Wine prefix, and so does
# test_fuzz, which runs every mode; the page and the diff are also tried on
# every one of the inspector's fixture modules.
foreach(test test_explorer test_diff test_fuzz)
    if(TEST ${test})
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "QX_WINEPREFIX=${QX_WINEPREFIX}" "QXDUMP_EXE=$<TARGET_FILE:qxdump>"
            "QXDUMP_FIXTURES=$<TARGET_FILE_DIR:qxdump_fixture>")
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    endif()
endforeach()
