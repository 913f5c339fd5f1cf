# test_release runs a host project's program under Wine.
set_tests_properties(test_release PROPERTIES FIXTURES_REQUIRED wine)
