# The tests of the commands around the build. test_release runs a host
# project's program under Wine; test_make and test_paths run make in clones
# of the checkout and exit 77 where the sources are no git checkout to
# clone: ctest counts that skipped.
if(TEST test_release) # only where QX_TBL07 is the model built
    set_tests_properties(test_release PROPERTIES FIXTURES_REQUIRED wine)
endif()
set_tests_properties(test_make test_paths PROPERTIES SKIP_RETURN_CODE 77)
