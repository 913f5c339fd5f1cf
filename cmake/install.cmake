# make install / cmake --install: the module, its import library and .def,
# the public headers and a CMake package, laid out as GNU does (bin/,
# include/, lib/, lib/cmake/QX_TBL07/, share/doc/QX_TBL07/). A host project
# built with the same MinGW toolchain then takes it with
#   find_package(QX_TBL07 CONFIG REQUIRED)
#   target_link_libraries(host PRIVATE QX_TBL07::QX_TBL07)
# make dist packs the same files (component QX_TBL07) with the documents.
include(CMakePackageConfigHelpers)
# The release's name, for make dist (scripts/dist.py reads it from the cache).
set(QX_RELEASE_NAME QX_TBL07-${QX_VERSION_TEXT} CACHE INTERNAL "")

target_include_directories(${QX_MODULE} INTERFACE $<INSTALL_INTERFACE:include>)
# Whichever model is built, the package names its module QX_TBL07::QX_TBL07.
set_target_properties(${QX_MODULE} PROPERTIES EXPORT_NAME QX_TBL07)
install(TARGETS ${QX_MODULE} EXPORT QX_TBL07Targets COMPONENT QX_TBL07
    RUNTIME DESTINATION bin
    ARCHIVE DESTINATION lib)
install(FILES ${QX_DEF} DESTINATION lib COMPONENT QX_TBL07)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/ ${QX_MODEL}/include/ DESTINATION include COMPONENT QX_TBL07
    FILES_MATCHING PATTERN "*.h")
install(EXPORT QX_TBL07Targets NAMESPACE QX_TBL07:: DESTINATION lib/cmake/QX_TBL07
    COMPONENT QX_TBL07)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QX_TBL07Config.cmake.in
    ${CMAKE_BINARY_DIR}/QX_TBL07Config.cmake INSTALL_DESTINATION lib/cmake/QX_TBL07)
# A host asks for 7.00 as find_package(QX_TBL07 7.0): a later minor
# version of the same major one serves it too.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QX_TBL07ConfigVersion.cmake
    COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/QX_TBL07Config.cmake ${CMAKE_BINARY_DIR}/QX_TBL07ConfigVersion.cmake
    DESTINATION lib/cmake/QX_TBL07 COMPONENT QX_TBL07)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md
    ${CMAKE_SOURCE_DIR}/release/README.md DESTINATION share/doc/QX_TBL07 COMPONENT doc)
