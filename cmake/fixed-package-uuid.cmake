# Run after the browser's program is linked (cmake/web.cmake): emscripten's file
# packager names the packed overlay with a random UUID, which only its IndexedDB
# cache (not used here) reads. The UUID becomes one made of the packed data's
# hash, so two builds of the site are the same to the byte (make dist).
#   cmake -DSCRIPT=quorvane.js -DDATA=quorvane.data -P cmake/fixed-package-uuid.cmake
file(SHA256 ${DATA} hash)
string(REGEX REPLACE "^(........)(....)(....)(....)(............).*" "\\1-\\2-\\3-\\4-\\5" uuid ${hash})
file(READ ${SCRIPT} js)
string(REGEX REPLACE "\"package_uuid\":\"[0-9a-f-]+\"" "\"package_uuid\":\"${uuid}\"" fixed "${js}")
if(NOT fixed STREQUAL js)
    file(WRITE ${SCRIPT} "${fixed}")
endif()
