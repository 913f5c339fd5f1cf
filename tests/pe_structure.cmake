# The file-structure test compares its own checksum with imagehlp's.
target_link_libraries(${QX_TEST_PREFIX}test_pe_structure PRIVATE imagehlp)
