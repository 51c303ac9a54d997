# The layer check (cmake/CheckLayers.cmake) over small planted trees: each row plants one file and says
# the line the check must print, or "" for a tree it must pass.
#   cmake -DCHECK=cmake/CheckLayers.cmake -DWORK=DIR -P tests/layers/PlantedFaults.cmake
cmake_minimum_required(VERSION 3.22)

# Two game folders over the platform, shell above rewards.
set(one_way "set(WAYMARK_LIBRARIES platform rewards shell)
set(WAYMARK_SEES_rewards platform)
set(WAYMARK_LINKS_rewards platform)
set(WAYMARK_SEES_shell rewards platform)
set(WAYMARK_LINKS_shell rewards)
")
set(knot "${one_way}set(WAYMARK_LINKS_rewards platform shell)\n")

# name | links | file planted | its text | the fault line expected ("" for none)
set(rows
    "clean|one_way|src/rewards/Panel.cpp|#include \"rewards/Panel.h\"\\n#include \"platform/ui/Text.h\"\\n#include <glm/glm.hpp>\\n#include <string>\\n#include <sys/stat.h>|"
    "cycle|knot|src/rewards/Panel.cpp|#include <string>|the libraries link in a cycle: rewards -> shell -> rewards"
    "upward include|one_way|src/rewards/Panel.cpp|#include \"shell/Menu.h\"|src/rewards/Panel.cpp: includes \"shell/Menu.h\", but src/rewards/ may not use shell/"
    "folder with no library|one_way|src/extras/Thing.cpp|#include <string>|src/extras/Thing.cpp: src/extras/ is no library of the build"
    "GLES in game code|one_way|src/shell/Menu.cpp|#include <GLES3/gl3.h>|src/shell/Menu.cpp: includes <GLES3/gl3.h>, a third-party header outside the platform"
    "SDL in game code|one_way|src/shell/Menu.cpp|  #  include <SDL2/SDL.h>|includes <SDL2/SDL.h>, a third-party header"
    "JSON in game code|one_way|src/rewards/Panel.cpp|#include <nlohmann/json.hpp>|includes <nlohmann/json.hpp>, a third-party header"
    "OpenSSL in game code|one_way|src/rewards/Panel.h|#include <openssl/sha.h>|includes <openssl/sha.h>, a third-party header"
    "libpng in game code|one_way|src/rewards/Panel.cpp|#include <png.h>|includes <png.h>, a third-party header"
    "curl in game code|one_way|src/rewards/Panel.cpp|#include <curl/curl.h>|includes <curl/curl.h>, a third-party header"
    "Bullet in game code|one_way|src/rewards/Panel.cpp|#include <btBulletDynamicsCommon.h>|includes <btBulletDynamicsCommon.h>, a third-party header"
    "SDL in a game test|one_way|tests/shell/MenuTest.cpp|#include <gtest/gtest.h>\\n#include <SDL.h>|tests/shell/MenuTest.cpp: includes <SDL.h>, a third-party header"
    "httplib outside tests/net|one_way|tests/shell/MenuTest.cpp|#include <httplib.h>|includes <httplib.h>, a third-party header"
    "the test frameworks where they belong|one_way|tests/net/Server.h|#include <gtest/gtest.h>\\n#include <httplib.h>\\n#include <openssl/evp.h>\\n#include <zlib.h>|"
    "Google Benchmark in bench|one_way|bench/PanelBench.cpp|#include <benchmark/benchmark.h>|"
    "GoogleTest in the game|one_way|src/rewards/Panel.cpp|#include <gtest/gtest.h>|includes <gtest/gtest.h>, a third-party header"
    "a platform header that reaches GLES|one_way|src/rewards/Panel.cpp|#include \"platform/render/gl/Program.h\"|src/rewards/Panel.cpp: includes \"platform/render/gl/Program.h\", which reaches a third-party header"
    "a platform header that reaches GLES through another|one_way|bench/PanelBench.cpp|#include \"platform/render/Drawer.h\"|bench/PanelBench.cpp: includes \"platform/render/Drawer.h\", which reaches a third-party header"
    "a platform test on its own internals|one_way|tests/platform/DrawerTest.cpp|#include \"platform/render/Drawer.h\"|")

set(failed 0)
foreach(row ${rows})
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 name)
    list(GET cells 1 links)
    list(GET cells 2 planted)
    list(GET cells 3 text)
    list(LENGTH cells count)
    set(expected "")
    if(count GREATER 4)
        list(GET cells 4 expected)
    endif()
    string(REPLACE "\\n" "\n" text "${text}")
    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(root "${WORK}/${folder}")
    file(REMOVE_RECURSE "${root}")
    # The tree every row starts from: a platform whose GL program header reaches GLES, a header over it,
    # and one header of each game folder.
    file(WRITE "${root}/src/platform/render/gl/Program.h" "#pragma once\n#include <GLES3/gl3.h>\n")
    file(WRITE "${root}/src/platform/render/Drawer.h" "#pragma once\n#include \"platform/render/gl/Program.h\"\n")
    file(WRITE "${root}/src/platform/ui/Text.h" "#pragma once\n#include <string>\n#include <glm/glm.hpp>\n")
    file(WRITE "${root}/src/rewards/Panel.h" "#pragma once\n#include \"platform/ui/Text.h\"\n")
    file(WRITE "${root}/src/shell/Menu.h" "#pragma once\n#include \"rewards/Panel.h\"\n")
    file(WRITE "${root}/src/shell/Menu.cpp" "#include \"shell/Menu.h\"\n")
    file(WRITE "${root}/${planted}" "${text}\n")
    file(WRITE "${root}/layers.cmake" "${${links}}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DLAYERS=${root}/layers.cmake -DROOT=${root} -P ${CHECK}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(expected STREQUAL "")
        if(NOT status EQUAL 0)
            message("FAIL ${name}: the check refused a sound tree:\n${out}")
            math(EXPR failed "${failed} + 1")
        endif()
    else()
        string(FIND "${out}" "${expected}" at)
        if(status EQUAL 0 OR at EQUAL -1)
            message("FAIL ${name}: expected a failure naming \"${expected}\", got status ${status}:\n${out}")
            math(EXPR failed "${failed} + 1")
        endif()
    endif()
endforeach()
if(failed GREATER 0)
    message(FATAL_ERROR "${failed} planted tree(s) judged wrongly")
endif()
message("every planted tree judged as expected")
