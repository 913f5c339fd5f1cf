# The explorer page and the module diff read modules through tools/qxdump,
# which needs the built inspector and the shared Wine prefix; they are also
# tried on every fixture module of the inspector.
foreach(test test_explorer test_diff)
    if(TEST ${test})
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "QXDUMP_EXE=$<TARGET_FILE:qxdump>"
            "QXDUMP_FIXTURES=$<TARGET_FILE_DIR:qxdump_fixture>")
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    endif()
endforeach()
# test_fuzz runs every mode, the page and the diff included: it needs what
# the diff's test needs.
if(TEST test_fuzz AND TEST test_diff)
    get_test_property(test_diff ENVIRONMENT qx_diff_environment)
    set_property(TEST test_fuzz PROPERTY ENVIRONMENT ${qx_diff_environment})
    set_property(TEST test_fuzz APPEND PROPERTY FIXTURES_REQUIRED wine)
endif()
