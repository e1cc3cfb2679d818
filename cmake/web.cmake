# The WebAssembly build (make web), included by CMakeLists.txt when configured
# with cmake/toolchains/emscripten.cmake against the SDL3 that cmake/setup/web.sh
# builds. `cmake --install` puts the site in its prefix: index.html, the
# program's script and WebAssembly, and the overlay picture packed for the
# program's file system (quorvane.data).
find_package(SDL3 3.2 CONFIG REQUIRED COMPONENTS SDL3-static)

# wasm's long double is a 113-bit quad, not x87's 80 bits: the painters'
# 64-bit-significand arithmetic is Extended64 here.
add_compile_definitions(QUORVANE_PORTABLE_WIDE=1)

# SDL's inline JavaScript names the library functions it calls with EM_JS_DEPS,
# which emscripten 3.1.6 lacks (cmake/sdl3/emscripten.patch): they are named here,
# in a file, as a command line would take their $ for a variable.
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$dynCall\", \"$stringToNewUTF8\"]\n")
set(web_link_options
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/skerrow.bmp@data/skerrow.bmp")

# The browser's entry is web.cpp's: main.cpp supplies no main there.
set_source_files_properties(src/main.cpp PROPERTIES COMPILE_DEFINITIONS SDL_MAIN_HANDLED)

# The page around a program, src/web.html, written for the program's script.
function(add_web_page page script)
    set(QUORVANE_SCRIPT ${script})
    configure_file(${PROJECT_SOURCE_DIR}/src/web.html ${CMAKE_BINARY_DIR}/${page} @ONLY)
endfunction()

# What the site serves.
add_executable(quorvane src/web.cpp src/main.cpp ${painters})
target_include_directories(quorvane PRIVATE src)
target_link_libraries(quorvane PRIVATE SDL3::SDL3-static)
target_link_options(quorvane PRIVATE ${web_link_options})
# The file packager's random UUID for the packed overlay becomes the data's hash,
# so that two builds of the site agree (cmake/fixed-package-uuid.cmake).
add_custom_command(TARGET quorvane POST_BUILD VERBATIM
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=$<TARGET_FILE:quorvane> -DDATA=${CMAKE_BINARY_DIR}/quorvane.data
            -P ${PROJECT_SOURCE_DIR}/cmake/fixed-package-uuid.cmake)
add_web_page(index.html quorvane.js)
install(FILES ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/quorvane.js ${CMAKE_BINARY_DIR}/quorvane.wasm
              ${CMAKE_BINARY_DIR}/quorvane.data
        DESTINATION .)

# The same program with hooks for the browser test and the browser benchmarks:
# hold the tick counter, pause the loop, take the painted frame, time the paint
# and run the floor loop (src/web.cpp, bench/web_bench.cpp). Never installed.
add_executable(quorvane-test src/web.cpp src/main.cpp ${painters} bench/floor.cpp bench/web_bench.cpp)
target_include_directories(quorvane-test PRIVATE src bench)
target_compile_definitions(quorvane-test PRIVATE QUORVANE_WEB_TEST)
target_link_libraries(quorvane-test PRIVATE SDL3::SDL3-static)
target_link_options(quorvane-test PRIVATE ${web_link_options} -Wl,--wrap=SDL_GetTicks)
add_web_page(test.html quorvane-test.js)

# The painters' unit tests and frame tests, under node.
add_library(quorvane_core STATIC src/main.cpp ${painters})
target_compile_definitions(quorvane_core PUBLIC SDL_MAIN_HANDLED)
target_include_directories(quorvane_core PUBLIC src)
target_link_libraries(quorvane_core PUBLIC SDL3::SDL3-static)

include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests)
endif()
