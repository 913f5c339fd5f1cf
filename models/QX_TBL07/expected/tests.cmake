# What QX_TBL07's own tests need beyond their one source (included by
# tests/CMakeLists.txt, which names the tests with QX_TEST_PREFIX).
# The banner's GDI+ decode needs GDI+ and COM streams; the host-side PNG
# test runs that decoder under Wine to compare pixels, so it needs the
# prefix and the program's path.
target_link_libraries(${QX_TEST_PREFIX}test_banner_gdiplus PRIVATE gdiplus ole32)
set_property(TEST ${QX_TEST_PREFIX}test_banner_png APPEND PROPERTY ENVIRONMENT
    "QX_BANNER_GDIPLUS=$<TARGET_FILE:${QX_TEST_PREFIX}test_banner_gdiplus>")
qx_test_needs(${QX_TEST_PREFIX}test_banner_png WINE)
# test_art_regen skips where this machine draws with other libraries or
# fonts than the committed pictures were drawn with.
