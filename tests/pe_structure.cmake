# The file-structure test compares its own checksum with imagehlp's.
target_link_libraries(test_pe_structure PRIVATE imagehlp)
