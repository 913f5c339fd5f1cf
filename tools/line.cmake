# make line and the line benchmark: the modules of every model folder built
# here, this folder's own model first, then those of models/*/ by folder.
# The target line-modules builds them all (and the inspector); their paths,
# one a line, go to line-modules.txt, which make line checks in one command
# and shows on one page (scripts/check-line). A folder CMake could not read
# has no module to list: the configure step warns of it, and its test
# models/FOLDER.build fails.
set(qx_line_targets ${QX_MODULE})
file(GLOB qx_line_model_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/models/*/model.cmake)
foreach(file IN LISTS qx_line_model_files)
    get_filename_component(dir ${file} DIRECTORY)
    set(problem "")
    qx_read_model(${dir} PROBLEM problem)
    if(NOT problem AND TARGET ${QX_MODEL_NAME} AND NOT QX_MODEL_NAME IN_LIST qx_line_targets)
        list(APPEND qx_line_targets ${QX_MODEL_NAME})
    endif()
endforeach()
set(qx_line_files "")
foreach(target IN LISTS qx_line_targets)
    list(APPEND qx_line_files "$<TARGET_FILE:${target}>")
endforeach()
list(JOIN qx_line_files "\n" qx_line_text)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/line-modules.txt CONTENT "${qx_line_text}\n")
add_custom_target(line-modules)
add_dependencies(line-modules ${qx_line_targets} qxdump)
