# The real program with a video driver that does not exist, through the same
# entry a user starts: it must say why on its console and end with status 1.
#   cmake -DPROGRAM=<program> [-DEMULATOR=<command, words split by |>] -P init_error.cmake
string(REPLACE "|" ";" launcher "${EMULATOR}")
set(ENV{SDL_VIDEO_DRIVER} nonesuch)
execute_process(COMMAND ${launcher} ${PROGRAM}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
message("status ${status}, said:\n${out}")
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "expected status 1")
endif()
if(NOT out MATCHES "SDL init error: ")
    message(FATAL_ERROR "expected \"SDL init error: \" and the reason")
endif()
