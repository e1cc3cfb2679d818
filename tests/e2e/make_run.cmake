# What `make run` does on a machine without a display, with the build's own
# program: tools/run/run-demo.sh runs it in a virtual X server, watches its
# window for the seconds it says, saves what the window showed and closes it.
# It must say nothing but its own "run:" lines, end with the demo's status, have
# seen the window change while it watched it for those seconds, and the picture
# must be the painted frame in sharp blocks under the overlay (window-check
# --painted). A demo that ends with status 3 makes it end with status 3.
#   cmake -DPROGRAM=<program> -DCHECK=<window-check> -DSHOT=<png> -P make_run.cmake
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{SHOT} "${SHOT}")
set(seconds 2)
set(ENV{SECONDS_TO_RUN} ${seconds})

# Runs make run's script on the program; its status in `status`, what it said in `out`.
function(run_demo program)
    execute_process(COMMAND bash ${top}/tools/run/run-demo.sh ${program}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
    message("${program}: status ${status}, said:\n${out}")
    set(status "${status}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE "${SHOT}")
run_demo(${PROGRAM})
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "expected status 0")
endif()
string(REGEX REPLACE "\nrun: [^\n]*" "" rest "\n${out}")
string(STRIP "${rest}" rest)
if(NOT rest STREQUAL "")
    message(FATAL_ERROR "lines that are not the script's own:\n${rest}")
endif()
# xwin's own account of the wait: watched for at least the seconds said, and the
# window changing as it was watched, once a second at the least.
if(NOT out MATCHES "run: the window was watched for ([0-9.]+) s; it had changed at ([0-9]+) of ([0-9]+) looks")
    message(FATAL_ERROR "it did not say how long it watched the window before its photograph")
endif()
if(CMAKE_MATCH_1 LESS ${seconds} OR CMAKE_MATCH_2 LESS ${seconds})
    message(FATAL_ERROR "the photograph was taken after ${CMAKE_MATCH_1} s of watching, "
                        "the window changing ${CMAKE_MATCH_2} times, not ${seconds} s of frames")
endif()
execute_process(COMMAND ${CHECK} --painted ${SHOT} ${top}/data/skerrow.bmp RESULT_VARIABLE seen TIMEOUT 60)
if(NOT seen STREQUAL "0")
    message(FATAL_ERROR "the saved picture ${SHOT} is not the frame under the overlay")
endif()

# The demo ending with status 3 once its window has closed: the script looks for
# xwin beside the program, so it is linked there.
get_filename_component(shots "${SHOT}" DIRECTORY)
get_filename_component(build "${PROGRAM}" DIRECTORY)
file(MAKE_DIRECTORY ${shots}/tools)
file(REMOVE ${shots}/tools/xwin)
file(CREATE_LINK ${build}/tools/xwin ${shots}/tools/xwin SYMBOLIC)
file(WRITE ${shots}/ends-with-3 "#!/bin/sh\n\"${PROGRAM}\" \"$@\"\nexit 3\n")
file(CHMOD ${shots}/ends-with-3 PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run_demo(${shots}/ends-with-3)
if(NOT status STREQUAL "3")
    message(FATAL_ERROR "the demo ended with status 3, make run with status ${status}")
endif()
