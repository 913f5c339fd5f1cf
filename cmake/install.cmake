# make install / cmake --install: the module of the model built here, its
# import library and .def, its header with the family's qx_family.h, a CMake
# package named after the model and the host README, laid out as GNU does
# (bin/, include/, lib/, lib/cmake/NAME/, share/doc/NAME/). Every file but
# qx_family.h (the same file for every model) carries the model's name, so
# two models installed into one prefix stand side by side. A host project
# built with a MinGW toolchain then takes it with
#   find_package(NAME CONFIG REQUIRED)
#   target_link_libraries(host PRIVATE NAME::NAME)
# make dist packs the same files with the documents.
include(CMakePackageConfigHelpers)

# The model's version, given once in its model.cmake: set(QX_MODEL_VERSION
# 7.00), MAJOR.MINOR with two digits of minor, the spelling of the version
# block. Read as text, as its name is.
# A folder without one (as the importer writes them) builds and tests; only
# its release is refused, at install, naming what is missing. A derived
# model's is its own or, where it gives none, its base's (QX_MODEL_FOLDER
# is the model as composed).
file(STRINGS ${QX_MODEL_FOLDER}/model.cmake qx_versions REGEX "^set\\(QX_MODEL_VERSION")
if(NOT qx_versions)
    install(CODE "message(FATAL_ERROR \"${QX_MODEL}/model.cmake gives no version: add the line \"
        \"set(QX_MODEL_VERSION MAJOR.MINOR) (two digits of minor, as 7.00) to release the model\")")
    unset(QX_RELEASE_NAME CACHE)
    return()
endif()
if(NOT qx_versions MATCHES "^set\\(QX_MODEL_VERSION ([0-9]+)\\.([0-9][0-9])\\)$")
    message(FATAL_ERROR "${QX_MODEL}/model.cmake: no one line set(QX_MODEL_VERSION MAJOR.MINOR) "
        "(two digits of minor, as 7.00) gives the model's version")
endif()
set(QX_MODEL_VERSION ${CMAKE_MATCH_1}.${CMAKE_MATCH_2})
math(EXPR qx_minor "1${CMAKE_MATCH_2} - 100")
set(qx_package_version ${CMAKE_MATCH_1}.${qx_minor})
# QX_TBL07's version block takes its number from resources/version.h: the
# two must agree, or the release would name another version than its module.
get_filename_component(qx_model_real ${QX_MODEL} REALPATH)
get_filename_component(qx_default_real ${QX_DEFAULT_MODEL} REALPATH)
if(qx_model_real STREQUAL qx_default_real AND NOT QX_MODEL_VERSION STREQUAL QX_VERSION_TEXT)
    message(FATAL_ERROR "model.cmake gives version ${QX_MODEL_VERSION}, but resources/version.h "
        "${QX_VERSION_TEXT}: the version block and the release must agree")
endif()
# The release's name, for make dist (scripts/dist.py reads these from the cache).
set(QX_RELEASE_NAME ${QX_MODULE}-${QX_MODEL_VERSION} CACHE INTERNAL "")
set(QX_RELEASE_HEADER ${QX_MODEL_FOLDER}/include/${QX_MODEL_HEADER} CACHE INTERNAL "")

set(qx_package lib/cmake/${QX_MODULE})
target_include_directories(${QX_MODULE} INTERFACE $<INSTALL_INTERFACE:include>)
install(TARGETS ${QX_MODULE} EXPORT ${QX_MODULE}Targets COMPONENT ${QX_MODULE}
    RUNTIME DESTINATION bin
    ARCHIVE DESTINATION lib)
install(FILES ${QX_DEF} DESTINATION lib COMPONENT ${QX_MODULE})
install(FILES ${QX_MODEL_FOLDER}/include/${QX_MODEL_HEADER} ${CMAKE_SOURCE_DIR}/include/qx_family.h
    DESTINATION include COMPONENT ${QX_MODULE})
install(EXPORT ${QX_MODULE}Targets NAMESPACE ${QX_MODULE}:: DESTINATION ${qx_package}
    COMPONENT ${QX_MODULE})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ModelConfig.cmake.in
    ${CMAKE_BINARY_DIR}/${QX_MODULE}Config.cmake INSTALL_DESTINATION ${qx_package})
# A host asks for 7.00 as find_package(QX_TBL07 7.0): a later minor
# version of the same major one serves it too.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/${QX_MODULE}ConfigVersion.cmake
    VERSION ${qx_package_version} COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/${QX_MODULE}Config.cmake ${CMAKE_BINARY_DIR}/${QX_MODULE}ConfigVersion.cmake
    DESTINATION ${qx_package} COMPONENT ${QX_MODULE})

# The host README is written from the built module (its resources) and the
# model's header when installing, so it never disagrees with the module.
set(qx_readme ${CMAKE_BINARY_DIR}/release/README.md)
install(CODE "execute_process(COMMAND \"${QX_PYTHON}\" \"${CMAKE_SOURCE_DIR}/release/host_readme.py\"
        \"$<TARGET_FILE:${QX_MODULE}>\" \"${QX_MODEL_VERSION}\" \"${QX_MODEL_FOLDER}/include/${QX_MODEL_HEADER}\"
        \"${qx_readme}\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR \"release/host_readme.py could not write the host README\")
    endif()" COMPONENT doc)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${qx_readme}
    DESTINATION share/doc/${QX_MODULE} COMPONENT doc)
