# The banner's GDI+ decode needs GDI+ and COM streams; the host-side PNG
# test runs that decoder under Wine to compare pixels, so it needs the
# prefix and the program's path.
target_link_libraries(test_banner_gdiplus PRIVATE gdiplus ole32)
set_property(TEST test_banner_png APPEND PROPERTY ENVIRONMENT
    "QX_WINE_RUN=${QX_WINE_RUN}"
    "QX_BANNER_GDIPLUS=$<TARGET_FILE:test_banner_gdiplus>")
set_tests_properties(test_banner_png PROPERTIES FIXTURES_REQUIRED wine)
