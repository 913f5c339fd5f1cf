# The explorer page and the module diff read modules through tools/qxdump,
# which needs the built inspector and the shared Wine prefix.
foreach(test test_explorer test_diff)
    if(TEST ${test})
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
            "QXDUMP_EXE=$<TARGET_FILE:qxdump>")
        set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED wine)
    endif()
endforeach()
