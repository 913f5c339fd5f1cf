# Fails the build when an include climbs a layer (README.md): primitives/
# take nothing from encoders/ or a picture family, encoders/ nothing from a
# family, program/ only byte strings and .bmp files from encoders/ and
# nothing from primitives/ or a family. What the layers below take from
# program/ is only how the program stops and the font manifest, and those
# two headers include nothing of the program's: so no include cycle runs
# between the layers (an encoder that wrote files would include program/,
# which includes encoders/). CMakeLists.txt runs it in this folder, so that
# no pattern holds the checkout's path, with -DSTAMP=<file to touch when
# all is well>.
cmake_minimum_required(VERSION 3.20)

set(from_program "program/fail.h" "program/manifest.h")
set(allowed_primitives "primitives/" ${from_program})
set(allowed_encoders "encoders/" "primitives/" "program/fail.h")
set(allowed_program "program/" "encoders/bytes.h" "encoders/bmp.h")

# The quoted includes of `source`, into `result`.
function(quoted_includes source result)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    set(found "")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        list(APPEND found "${included}")
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(climbs "")
foreach(layer primitives encoders program)
    file(GLOB sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" ${layer}/*.h ${layer}/*.cpp)
    foreach(source ${sources})
        quoted_includes("${source}" includes)
        foreach(included ${includes})
            set(ok FALSE)
            foreach(prefix ${allowed_${layer}})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    set(ok TRUE)
                endif()
            endforeach()
            if(NOT ok)
                string(APPEND climbs "\n  art/${source} includes ${included}")
            elseif(source IN_LIST from_program)
                string(APPEND climbs "\n  art/${source} includes ${included}, "
                       "though the layers below include it (it must include nothing of the program's)")
            endif()
        endforeach()
    endforeach()
endforeach()
if(climbs)
    message(FATAL_ERROR "an include climbs a layer of the drawing program (see art/README.md):${climbs}")
endif()
file(TOUCH "${STAMP}")
