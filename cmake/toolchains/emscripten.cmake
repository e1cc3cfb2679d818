# WebAssembly with Debian's emscripten (package emscripten): its own platform file,
# with the test programs run under node through cmake/toolchains/node-run.sh, which ctest
# and GoogleTest's test discovery use on their own.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT emscripten_root)
    set(emscripten_root /usr/share/emscripten)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/node-run.sh)
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
