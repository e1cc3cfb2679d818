# What `make run` does on a machine without a display, with the build's own
# program: tools/run/run-demo.sh runs it in a virtual X server, saves what the
# window showed and closes it. It must say nothing but its own "run:" lines,
# end with status 0, and the picture must be the painted frame in sharp blocks
# under the overlay (window-check --painted).
#   cmake -DPROGRAM=<program> -DCHECK=<window-check> -DSHOT=<png> -P make_run.cmake
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
set(ENV{SHOT} "${SHOT}")
set(ENV{SECONDS_TO_RUN} 2)
file(REMOVE "${SHOT}")
execute_process(COMMAND bash ${top}/tools/run/run-demo.sh ${PROGRAM}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
message("status ${status}, said:\n${out}")
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "expected status 0")
endif()
string(REGEX REPLACE "\nrun: [^\n]*" "" rest "\n${out}")
string(STRIP "${rest}" rest)
if(NOT rest STREQUAL "")
    message(FATAL_ERROR "lines that are not the script's own:\n${rest}")
endif()
execute_process(COMMAND ${CHECK} --painted ${SHOT} ${top}/data/skerrow.bmp RESULT_VARIABLE seen TIMEOUT 60)
if(NOT seen STREQUAL "0")
    message(FATAL_ERROR "the saved picture ${SHOT} is not the frame under the overlay")
endif()
