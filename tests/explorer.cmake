# The explorer page and the module diff read modules through tools/qxdump,
# and are also tried on every fixture module of the inspector; test_fuzz
# runs every mode, the page and the diff included; test_source reads and
# compares modules through it.
foreach(test test_explorer test_diff test_fuzz test_source)
    if(TEST ${test})
        qx_test_needs(${test} INSPECTOR)
    endif()
endforeach()
