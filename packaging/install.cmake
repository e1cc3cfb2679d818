# What `make install` and `make dist` install, in two layouts of one build:
#
# - By default, for a system under CMAKE_INSTALL_PREFIX: bin/quorvane (the
#   launcher), lib/quorvane/ (the program, and a private copy of SDL3 where it is
#   the project's own build), share/quorvane/data/skerrow.bmp, and the desktop
#   entry, icons, AppStream metadata and man page where desktops look for them.
# - The component `folder`, installed only when asked for (make dist): one folder
#   that runs where it is unpacked. On Linux the launcher at its top, lib/ with the
#   program and SDL3, data/ and the licences; on Windows the program at the top
#   beside SDL3.dll, where a double click starts it.
#
# The program reads data/skerrow.bmp relative to the working directory, so each
# launcher changes to the folder that holds data/ before it starts the program.
include(GNUInstallDirs)
set(QUORVANE_APP_ID org.quorvane.Quorvane)

# A system's own SDL3 is found by the loader; the project's own build goes with
# the program, which finds it beside itself.
if(SDL3_DIR MATCHES "^/usr/")
    set(private_sdl3 OFF)
else()
    set(private_sdl3 ON)
endif()
option(QUORVANE_PRIVATE_SDL3 "Install SDL3's library beside the program" ${private_sdl3})
# make dist links the program with its installed RUNPATH from the start: one
# rewritten at install time keeps the length of the build folder's path.
option(QUORVANE_DIST "Link the program as it is released, for make dist" OFF)
if(QUORVANE_PRIVATE_SDL3 AND NOT WIN32)
    set_target_properties(quorvane PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ${QUORVANE_DIST})
endif()

# A shared library is read, not run: not executable, as Debian has them. `cmake
# --install --strip` leaves an imported library alone, so it is stripped here.
function(install_sdl3 destination)
    install(IMPORTED_RUNTIME_ARTIFACTS SDL3::SDL3-shared DESTINATION ${destination}
            PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ ${ARGN})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:SDL3::SDL3-shared>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()" ${ARGN})
endfunction()

# The launcher for a layout: where the program and data/ lie, seen from it.
function(configure_launcher layout launcher_dir program_dir data_dir)
    file(RELATIVE_PATH program_from_launcher /${launcher_dir} /${program_dir}/quorvane)
    file(RELATIVE_PATH data_from_launcher /${launcher_dir} /${data_dir})
    if(data_from_launcher STREQUAL "")
        set(data_from_launcher .)
    endif()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvane.in ${CMAKE_BINARY_DIR}/${layout}/quorvane @ONLY)
endfunction()

# SDL's licence, as its build installs it.
cmake_path(SET sdl3_licence NORMALIZE "${SDL3_DIR}/../../../share/licenses/SDL3/LICENSE.txt")

if(WIN32)
    set(folder COMPONENT folder EXCLUDE_FROM_ALL)
    install(TARGETS quorvane RUNTIME DESTINATION . ${folder})
    install_sdl3(. ${folder})
    install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/quorvane.cmd DESTINATION . ${folder})
else()
    # The system's layout.
    set(program_dir ${CMAKE_INSTALL_LIBDIR}/quorvane)
    if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/") # Debian's multiarch folder: a private one is lib/quorvane
        set(program_dir lib/quorvane)
    endif()
    set(data_dir ${CMAKE_INSTALL_DATADIR}/quorvane)
    install(TARGETS quorvane RUNTIME DESTINATION ${program_dir})
    if(QUORVANE_PRIVATE_SDL3)
        install_sdl3(${program_dir})
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/data/skerrow.bmp DESTINATION ${data_dir}/data)
    configure_launcher(system ${CMAKE_INSTALL_BINDIR} ${program_dir} ${data_dir})
    install(PROGRAMS ${CMAKE_BINARY_DIR}/system/quorvane DESTINATION ${CMAKE_INSTALL_BINDIR})

    install(FILES ${CMAKE_CURRENT_LIST_DIR}/${QUORVANE_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    string(TIMESTAMP release_date "%Y-%m-%d" UTC) # SOURCE_DATE_EPOCH's day where it is set
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${QUORVANE_APP_ID}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/system/${QUORVANE_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/system/${QUORVANE_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    set(overlay_path ${CMAKE_INSTALL_FULL_DATADIR}/quorvane/data/skerrow.bmp)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvane.6.in ${CMAKE_BINARY_DIR}/system/quorvane.6 @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/system/quorvane.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    # Painted by tools/gen/make-icon, which only a native build has (target icons,
    # which make install and make dist build first).
    if(NOT CMAKE_CROSSCOMPILING)
        install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    endif()

    # The folder's layout.
    set(folder COMPONENT folder EXCLUDE_FROM_ALL)
    install(TARGETS quorvane RUNTIME DESTINATION lib ${folder})
    install_sdl3(lib ${folder})
    configure_launcher(folder . lib .)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/folder/quorvane DESTINATION . ${folder})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/skerrow.bmp DESTINATION data ${folder})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt ${folder})
if(EXISTS ${sdl3_licence})
    install(FILES ${sdl3_licence} DESTINATION . RENAME LICENSE-SDL3.txt ${folder})
else()
    message(STATUS "SDL3's licence is not at ${sdl3_licence}: the folder layout goes without it")
endif()

# For make dist, which names its artefacts after the version.
file(WRITE ${CMAKE_BINARY_DIR}/version.txt "${PROJECT_VERSION}\n")
