# The builds that decide what a person gets, configured afresh from their presets
# as the make targets configure them, and their compile and link commands read:
#   native, bench, dist-x86_64  the release build type's optimisation and
#                               link-time optimisation, no sanitizer: the program
#                               make builds and make dist ships, and the one
#                               make bench measures
#   asan, asan-clang            AddressSanitizer and UndefinedBehaviorSanitizer,
#                               compiled in and linked in (make check)
# Only configured, never built: a few seconds each.
#   cmake -DSOURCE=<top> -DWORK=<folder> -DPREFIX=<SDL3's prefix> -P presets.cmake
find_program(clang NAMES clang++)
set(presets native bench dist-x86_64 asan)
if(clang)
    list(APPEND presets asan-clang)
else()
    message(STATUS "clang++ not found: asan-clang is not configured")
endif()

set(problems "")
foreach(preset ${presets})
    set(build ${WORK}/${preset})
    file(REMOVE_RECURSE ${build})
    # Makefiles whatever the default generator, for their one file per link.
    execute_process(COMMAND ${CMAKE_COMMAND} --preset ${preset} -S ${SOURCE} -B ${build} -G "Unix Makefiles"
                            -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        string(APPEND problems "${preset}: does not configure:\n${out}\n")
        continue()
    endif()
    file(STRINGS ${build}/CMakeCache.txt type REGEX "^CMAKE_BUILD_TYPE:")
    string(REGEX REPLACE "^[^=]*=" "" type "${type}")
    string(TOUPPER "${type}" upper)
    file(STRINGS ${build}/CMakeCache.txt type_flags REGEX "^CMAKE_CXX_FLAGS_${upper}:")
    string(REGEX REPLACE "^[^=]*=" "" type_flags "${type_flags}")
    # The program's own units, as compiled into it (draw.cpp: setPixel, which
    # only link-time optimisation inlines into the painters).
    file(READ ${build}/compile_commands.json commands)
    string(REGEX MATCH "\"command\": \"[^\"]*CMakeFiles/quorvane.dir/src/draw.cpp.o[^\"]*\"" compile "${commands}")
    file(READ ${build}/CMakeFiles/quorvane.dir/link.txt link)
    if(compile STREQUAL "")
        string(APPEND problems "${preset}: no compile command for the program's src/draw.cpp\n")
        continue()
    endif()
    message("${preset}: ${type} (${type_flags})\n  ${compile}\n  link: ${link}")

    if(preset MATCHES "^asan")
        foreach(step compile link)
            if(NOT ${step} MATCHES "-fsanitize=address,undefined")
                string(APPEND problems "${preset}: the program's ${step} has no -fsanitize=address,undefined\n")
            endif()
        endforeach()
    else()
        if(NOT type STREQUAL "Release")
            string(APPEND problems "${preset}: the build type is \"${type}\", not Release\n")
        endif()
        string(FIND "${compile}" "${type_flags}" at)
        if(type_flags STREQUAL "" OR at LESS 0)
            string(APPEND problems "${preset}: the program is not compiled with its build type's \"${type_flags}\"\n")
        endif()
        if(NOT compile MATCHES "-O3")
            string(APPEND problems "${preset}: the program is not compiled with -O3\n")
        endif()
        foreach(step compile link)
            if(NOT ${step} MATCHES "-flto")
                string(APPEND problems "${preset}: the program's ${step} has no link-time optimisation (-flto)\n")
            endif()
            if(${step} MATCHES "-fsanitize")
                string(APPEND problems "${preset}: the program's ${step} has a sanitizer\n")
            endif()
        endforeach()
    endif()
    file(REMOVE_RECURSE ${build})
endforeach()
if(NOT problems STREQUAL "")
    message(FATAL_ERROR "${problems}")
endif()
