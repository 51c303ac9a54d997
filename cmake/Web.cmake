# The browser build (emcmake, Debian's emscripten): the libraries come from WAYMARK_WEB_PREFIX, built
# for wasm from Debian's source packages by tools/web/build-deps.sh. Each gets the imported target name
# the desktop build finds, so the libraries' link lines are the same for both.
set(WAYMARK_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH "wasm libraries (tools/web/build-deps.sh)")
set(WAYMARK_WEB_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "where the UI font is read from")
set(web_lib "${WAYMARK_WEB_PREFIX}/lib")
set(web_include "${WAYMARK_WEB_PREFIX}/include")
if(NOT EXISTS "${web_lib}/libSDL2.a")
    message(FATAL_ERROR "no wasm libraries in ${WAYMARK_WEB_PREFIX}: run tools/web/build-deps.sh (./run web does)")
endif()

# No threads: a page may use them only when it is cross-origin isolated, which takes headers that most
# hosts cannot send. What runs on a thread of its own on the desktop (the save writer, the ad networks'
# callbacks, background tasks, the sound bank) takes its main-loop form here (MainThread::workersAllowed()).
# Exceptions are caught as on the desktop.
add_compile_options(-fexceptions)
# Coroutines come from <experimental/coroutine> in this clang (platform/core/Toolchain.h), which warns at
# every co_await that they will move.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
# The page is downloaded on a phone: the program is built for size.
add_link_options($<$<CONFIG:MinSizeRel>:-Os>)

function(waymark_web_target name)  # name, then INCLUDES and LIBS
    cmake_parse_arguments(T "" "" "INCLUDES;LIBS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_include};${T_INCLUDES}"
                                             INTERFACE_LINK_LIBRARIES "${T_LIBS}")
endfunction()

# std::thread's names are still declared, and the desktop's thread code compiles; no thread is started.
waymark_web_target(Threads::Threads)
waymark_web_target(glm::glm)
waymark_web_target(nlohmann_json::nlohmann_json)
waymark_web_target(OpenSSL::Crypto LIBS "${web_lib}/libcrypto.a")
waymark_web_target(PkgConfig::BULLET INCLUDES "${web_include}/bullet"
    LIBS "${web_lib}/libBulletDynamics.a;${web_lib}/libBulletCollision.a;${web_lib}/libLinearMath.a")
waymark_web_target(PkgConfig::SDL2 INCLUDES "${web_include}/SDL2" LIBS "${web_lib}/libSDL2.a")
# WebGL 2 is OpenGL ES 3.0; emscripten brings its headers and library.
waymark_web_target(PkgConfig::GLES)
waymark_web_target(PkgConfig::PNG LIBS "${web_lib}/libpng16.a;${web_lib}/libz.a")
# No X display and no libcurl in a browser: the window's X error watch and the web library each have a
# browser stand-in (src/platform/*/web/); a request fails as on a desktop without libcurl.
waymark_web_target(PkgConfig::X11)
set(CURL_INCLUDE_DIRS "${web_include}")

# The page's files: data/ and the UI font are packed into waymark.data; the page and its script sit
# beside the program.
set(WAYMARK_DATA_ROOT "/game/data")
# SDL's browser audio resumes its context on the first touch through these JS helpers. Their names
# start with '$', which no quoting gets through both Ninja and the shell: they go in a response file.
file(WRITE "${CMAKE_BINARY_DIR}/web-link.rsp"
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")
set(WAYMARK_WEB_LINK_OPTIONS
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=['FS','callMain','addRunDependency','removeRunDependency','UTF8ToString']
    "@${CMAKE_BINARY_DIR}/web-link.rsp"
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/game/data"
    "SHELL:--preload-file ${WAYMARK_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "SHELL:--preload-file ${WAYMARK_WEB_FONT_DIR}/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
