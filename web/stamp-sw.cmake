# Writes the service worker of a built site: the template web/sw.js with the
# SHA-256 of each file the game needs and a build stamp made from them, so
# that any change of any file makes a new worker and a new cache.
# Usage: cmake -DSITE=dir -DTEMPLATE=web/sw.js -DFILES="a;b;..." -P stamp-sw.cmake
# (FILES relative to SITE; the worker is written to SITE/sw.js).
foreach(var SITE TEMPLATE FILES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stamp-sw.cmake needs -D${var}=...")
  endif()
endforeach()

set(list "")
set(entries "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND list "${hash}  ${name}\n")
  if(entries)
    string(APPEND entries ",\n")
  endif()
  string(APPEND entries "  \"${name}\": \"${hash}\"")
endforeach()
string(SHA256 build "${list}")
string(SUBSTRING "${build}" 0 16 build)

file(READ "${TEMPLATE}" text)
string(REPLACE "@VELKIN_BUILD@" "${build}" text "${text}")
string(REPLACE "@VELKIN_FILES@" "{\n${entries}\n}" text "${text}")
# Through a temporary file, so a server never sends half a worker.
file(WRITE "${SITE}/sw.js.tmp" "${text}")
file(RENAME "${SITE}/sw.js.tmp" "${SITE}/sw.js")
