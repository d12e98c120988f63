# The installer and the release package's documents (windows build; included
# from cmake/windows.cmake): KVHAL.INF and README.TXT in the build folder,
# in CR LF, made from their templates here, the file list files.txt and the
# version in include/kvhal_version.h. scripts/package.sh zips them with the
# files they name.
set(KVHAL_SETUP_DIR ${PROJECT_SOURCE_DIR}/tools/setup)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/include/kvhal_version.h ${KVHAL_SETUP_DIR}/files.txt)

file(STRINGS ${PROJECT_SOURCE_DIR}/include/kvhal_version.h KVHAL_VERSION_LINE REGEX "define KVHAL_VERSION_TEXT")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" KVHAL_VERSION "${KVHAL_VERSION_LINE}")

set(KVHAL_INF_DISK_FILES "")
set(KVHAL_README_FILES "")
foreach(destination system programs inf)
  string(TOUPPER ${destination} upper)
  set(KVHAL_INF_${upper}_FILES "")
endforeach()
file(STRINGS ${KVHAL_SETUP_DIR}/files.txt KVHAL_PACKAGE_LINES REGEX "^[^#]")
foreach(line ${KVHAL_PACKAGE_LINES})
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 destination)
  list(GET fields 3 description)
  string(TOUPPER ${destination} upper)
  string(APPEND KVHAL_INF_DISK_FILES "${name}=1\n")
  string(APPEND KVHAL_INF_${upper}_FILES "${name}\n")
  string(LENGTH "${name}" length)
  math(EXPR padding "14 - ${length}")
  string(REPEAT " " ${padding} spaces)
  string(APPEND KVHAL_README_FILES "${name}${spaces}${description}\n")
endforeach()
foreach(list DISK SYSTEM PROGRAMS INF)
  string(STRIP "${KVHAL_INF_${list}_FILES}" KVHAL_INF_${list}_FILES)
endforeach()

# Filled in first, then every line ended in CR LF (the filled-in lists too).
foreach(file KVHAL.INF README.TXT)
  configure_file(${KVHAL_SETUP_DIR}/${file}.in ${CMAKE_BINARY_DIR}/setup/${file} @ONLY)
  configure_file(${CMAKE_BINARY_DIR}/setup/${file} ${CMAKE_BINARY_DIR}/${file} @ONLY NEWLINE_STYLE CRLF)
endforeach()
