# test_art_regen exits 77 where this machine draws with other libraries or
# fonts than the committed pictures were drawn with: ctest counts it skipped.
set_tests_properties(test_art_regen PROPERTIES SKIP_RETURN_CODE 77)
