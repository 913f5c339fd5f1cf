# Fails the build when an include climbs a layer (README.md): primitives/
# take nothing from encoders/ or a picture family, encoders/ nothing from a
# family, program/ only byte strings and .bmp files from encoders/ and
# nothing from primitives/ or a family. CMakeLists.txt runs it in this
# folder, so that no pattern holds the checkout's path, with
# -DSTAMP=<file to touch when all is well>.
set(allowed_primitives "primitives/" "program/fail.h" "program/manifest.h")
set(allowed_encoders "encoders/" "primitives/" "program/")
set(allowed_program "program/" "encoders/bytes.h" "encoders/bmp.h")

set(climbs "")
foreach(layer primitives encoders program)
    file(GLOB sources RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" ${layer}/*.h ${layer}/*.cpp)
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^#include \"")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
            set(ok FALSE)
            foreach(prefix ${allowed_${layer}})
                string(FIND "${included}" "${prefix}" at)
                if(at EQUAL 0)
                    set(ok TRUE)
                endif()
            endforeach()
            if(NOT ok)
                string(APPEND climbs "\n  art/${source} includes ${included}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(climbs)
    message(FATAL_ERROR "an include climbs a layer of the drawing program (see art/README.md):${climbs}")
endif()
file(TOUCH "${STAMP}")
