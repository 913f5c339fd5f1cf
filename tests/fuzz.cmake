# test_fuzz runs every mode of tools/qxdump, the page and the diff included,
# on mutated and hostile copies of the built module: it needs the built
# inspector and the shared Wine prefix, as the explorer and diff tests do.
if(TEST test_fuzz)
    set_property(TEST test_fuzz APPEND PROPERTY ENVIRONMENT
        "QX_WINEPREFIX=${QX_WINEPREFIX}" "QXDUMP_EXE=$<TARGET_FILE:qxdump>")
    set_property(TEST test_fuzz APPEND PROPERTY FIXTURES_REQUIRED wine)
endif()
