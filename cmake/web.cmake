# What the WebAssembly build (make web, the web preset) does its own way, included
# by CMakeLists.txt ahead of the targets the builds share: its compile and link
# settings, its entry (src/web.cpp) and its site. `cmake --install` puts the site
# in its prefix: index.html, the program's script and WebAssembly, and the
# overlay picture packed for the program's file system (quorvane.data). The
# painters' library and the tests are declared once, for every build.

# The optimisation the browser build is compiled and linked with, in place of
# the build type's -O3; QUORVANE_WEB_LINK adds link options. bench/web_sizes.sh
# builds the site with each setting it compares by setting these two. -Oz with
# link-time optimisation gives the smallest WebAssembly of those compared, some
# 29 kB under -O3's, for the painters' own work about 1.6 % of a whole paint
# more (docs/performance.md): most of the file is SDL, and most of a paint is
# reading the page's clock, which no setting changes. Link-time optimisation is
# asked for here because CMake's own check for it fails with Debian's emscripten.
if(NOT DEFINED QUORVANE_WEB_OPTIMIZE)
    set(QUORVANE_WEB_OPTIMIZE -Oz -flto)
endif()
foreach(lang C CXX)
    foreach(type RELEASE RELWITHDEBINFO MINSIZEREL)
        string(REGEX REPLACE "(^| )-O[0-9sz]( |$)" " " CMAKE_${lang}_FLAGS_${type} "${CMAKE_${lang}_FLAGS_${type}}")
    endforeach()
endforeach()
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    add_compile_options(${QUORVANE_WEB_OPTIMIZE})
    add_link_options(${QUORVANE_WEB_OPTIMIZE} ${QUORVANE_WEB_LINK})
endif()

# Every program here, the page and the tests alike, has a 64 kB stack, which
# emscripten gives by default since 3.1.27 (Debian 13's 3.1.69); 3.1.6 (Debian
# 12's) gave 5 MB, where a test could keep more on the stack than a program on a
# newer emscripten has. TOTAL_STACK is 3.1.6's name for it, which later ones take
# for STACK_SIZE. In an optimised build the stack lies just above the static data,
# so an overflow writes over that data: the tests check for it (tests/CMakeLists.txt).
add_link_options(-sTOTAL_STACK=65536)

# wasm's long double is a 113-bit quad, not x87's 80 bits: the painters'
# 64-bit-significand arithmetic is Extended64 here.
add_compile_definitions(QUORVANE_PORTABLE_WIDE=1)

# SDL's inline JavaScript names the library functions it calls with EM_JS_DEPS,
# which emscripten 3.1.6 lacks (cmake/sdl3/emscripten.patch): they are named here,
# in a file, as a command line would take their $ for a variable.
file(WRITE ${CMAKE_BINARY_DIR}/library-functions.json "[\"$dynCall\", \"$stringToNewUTF8\"]\n")
# The page (src/web.html) makes each program with Quorvane(settings), so that it
# can start a new one after a lost graphics context and end the old one with
# SDL_Quit; it hands SDL its hints through ENV, the program's environment.
set(web_link_options
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library-functions.json
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=Quorvane
    -sEXPORTED_FUNCTIONS=_main,_SDL_Quit -sEXPORTED_RUNTIME_METHODS=ENV
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/data/skerrow.bmp@data/skerrow.bmp")

# The browser's entry is web.cpp's: main.cpp supplies no main there.
set_source_files_properties(src/main.cpp PROPERTIES COMPILE_DEFINITIONS SDL_MAIN_HANDLED)

# The page around a program, src/web.html, written for the program's files
# (program.js, program.wasm, program.data).
function(add_web_page page program)
    set(QUORVANE_PROGRAM ${program})
    configure_file(${PROJECT_SOURCE_DIR}/src/web.html ${CMAKE_BINARY_DIR}/${page} @ONLY)
endfunction()

# What the site serves, each file beside its gzip and brotli forms for servers
# that send those to browsers that take them (tools/run/serve-web.mjs does).
# The overlay is packed into quorvane.data when the program is linked, so a new
# picture links it again.
add_executable(quorvane src/web.cpp ${program_units})
set_property(TARGET quorvane APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/data/skerrow.bmp)
target_include_directories(quorvane PRIVATE src)
target_link_libraries(quorvane PRIVATE SDL3::SDL3-static)
target_link_options(quorvane PRIVATE ${web_link_options})
# The file packager's random UUID for the packed overlay becomes the data's hash,
# so that two builds of the site agree (cmake/fixed-package-uuid.cmake).
add_custom_command(TARGET quorvane POST_BUILD VERBATIM
    COMMAND ${CMAKE_COMMAND} -DSCRIPT=$<TARGET_FILE:quorvane> -DDATA=${CMAKE_BINARY_DIR}/quorvane.data
            -P ${PROJECT_SOURCE_DIR}/cmake/fixed-package-uuid.cmake)
add_web_page(index.html quorvane)
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli REQUIRED)
set(site index.html quorvane.js quorvane.wasm quorvane.data)
list(TRANSFORM site PREPEND ${CMAKE_BINARY_DIR}/)
set(compressed)
# gzip and brotli stamp what they write with their file's own time (brotli's cut
# to the second), older than quorvane.js, which each also waits for: stamped
# now, a packed form is older than nothing it is made from, and is made again
# only when one of them changes.
foreach(file ${site})
    add_custom_command(OUTPUT ${file}.gz ${file}.br
                       COMMAND ${GZIP} -9 -n -k -f ${file}
                       COMMAND ${BROTLI} -f -k ${file}
                       COMMAND ${CMAKE_COMMAND} -E touch ${file}.gz ${file}.br
                       DEPENDS ${file} quorvane VERBATIM)
    list(APPEND compressed ${file}.gz ${file}.br)
endforeach()
add_custom_target(site ALL DEPENDS ${compressed})
install(FILES ${site} ${compressed} DESTINATION .)

# The same program with the browser test's hooks (tests/web/hooks.cpp: hold the
# tick counter, pause the loop, count the frames, take the painted frame) and
# the browser benchmarks' timings (bench/web_bench.cpp); and the benchmarks'
# floor loop, the same page with the floor painted in place of the picture
# (bench/web_floor.cpp). Never installed.
set(hooks ${PROJECT_SOURCE_DIR}/tests/web/hooks.cpp bench/floor.cpp bench/web_bench.cpp)
set(hook_options -Wl,--wrap=SDL_GetTicks -Wl,--wrap=SDL_RenderPresent)
add_executable(quorvane-test src/web.cpp ${program_units} ${hooks})
add_executable(quorvane-floor bench/web_floor.cpp ${program_units} ${hooks})
foreach(page quorvane-test quorvane-floor)
    target_include_directories(${page} PRIVATE src bench tests/support)
    target_link_libraries(${page} PRIVATE SDL3::SDL3-static)
    target_link_options(${page} PRIVATE ${web_link_options} ${hook_options})
    set_property(TARGET ${page} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/data/skerrow.bmp)
endforeach()
add_web_page(test.html quorvane-test)
add_web_page(floor.html quorvane-floor)
