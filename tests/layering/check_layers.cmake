# Checks that every #include "..." under a source tree runs down its layers:
# the folders named in <source>/layers.txt, lowest first ("." for the files
# directly in the tree). A header of the file's own folder or of a folder
# listed before it may be included, and any public header; only files of the
# first layer, the platform seam, may include a header found elsewhere.
#
#   cmake -DSOURCE_DIR=src -DPUBLIC_DIR=include -P check_layers.cmake
#       fails, listing each include that breaks the order
#   ... -DEXPECTED=file
#       passes only when the breaches found are exactly the lines of `file`
#       (the check's own test: a tree with planted breaches)
#   ... -DPROGRAM_FOLDERS=ON
#       for a tree of programs (tools/), whose every folder puts its own
#       folders on the include path: a name found neither beside the file nor
#       from the tree's root is the tree's file whose path ends in it, in the
#       file's own layer first, then below the public headers, then in the
#       other layers, lowest first
#
# PUBLIC_DIR may name several folders (a list): the headers below the tree.
# An include is looked for where the compiler looks: beside the including
# file, then in the source tree, then among the public headers.
cmake_minimum_required(VERSION 3.25)

foreach(variable SOURCE_DIR PUBLIC_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_layers.cmake: ${variable} is not set")
  endif()
endforeach()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(public_dirs "")
foreach(dir IN LISTS PUBLIC_DIR)
  get_filename_component(dir "${dir}" ABSOLUTE)
  list(APPEND public_dirs "${dir}")
endforeach()
get_filename_component(tree_name "${SOURCE_DIR}" NAME)

# The layer order: the first word of every line that is not a comment.
file(STRINGS "${SOURCE_DIR}/layers.txt" layer_lines)
set(layers "")
foreach(line IN LISTS layer_lines)
  if(line MATCHES "^[ \t]*([^ \t#]+)")
    list(APPEND layers "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT layers)
  message(FATAL_ERROR "${SOURCE_DIR}/layers.txt names no layer")
endif()

# The layer of a path relative to the tree: its first folder, or ".".
function(layer_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "." PARENT_SCOPE)
  endif()
endfunction()

# Where `name` is found in one folder `base`: "tree <path>", "public" or
# "elsewhere"; "" when it is not there.
function(look base name out)
  set(${out} "" PARENT_SCOPE)
  get_filename_component(candidate "${base}/${name}" ABSOLUTE)
  if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
    return()
  endif()
  file(RELATIVE_PATH in_tree "${SOURCE_DIR}" "${candidate}")
  if(NOT in_tree MATCHES "^\\.\\./")
    set(${out} "tree ${in_tree}" PARENT_SCOPE)
    return()
  endif()
  foreach(dir IN LISTS public_dirs)
    file(RELATIVE_PATH in_public "${dir}" "${candidate}")
    if(NOT in_public MATCHES "^\\.\\./")
      set(${out} "public" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "elsewhere" PARENT_SCOPE)
endfunction()

# The tree's file whose path ends in `name`, in `layer`; "" when none.
function(find_in_layer layer name out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${name}")
  foreach(file IN LISTS files)
    layer_of("${file}" file_layer)
    if(file_layer STREQUAL layer AND file MATCHES "(^|/)${pattern}$")
      set(${out} "tree ${file}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Where `name`, included by a file of `layer` in `directory`, is found:
# "tree <path>", "public" or "elsewhere".
function(locate directory layer name out)
  look("${directory}" "${name}" found)
  if(NOT found)
    look("${SOURCE_DIR}" "${name}" found)
  endif()
  if(NOT found AND PROGRAM_FOLDERS)
    find_in_layer("${layer}" "${name}" found)
  endif()
  foreach(dir IN LISTS public_dirs)
    if(NOT found)
      look("${dir}" "${name}" found)
    endif()
  endforeach()
  if(NOT found AND PROGRAM_FOLDERS)
    foreach(other IN LISTS layers)
      if(NOT found)
        find_in_layer("${other}" "${name}" found)
      endif()
    endforeach()
  endif()
  if(NOT found)
    set(found "elsewhere")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.rc")
list(SORT files)
set(breaches "")
set(include_count 0)
foreach(file IN LISTS files)
  layer_of("${file}" layer)
  list(FIND layers "${layer}" rank)
  if(rank EQUAL -1)
    list(APPEND breaches "${tree_name}/${file}: folder ${layer}/ is not a layer of layers.txt")
    continue()
  endif()
  get_filename_component(directory "${SOURCE_DIR}/${file}" DIRECTORY)
  file(STRINGS "${SOURCE_DIR}/${file}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS include_lines)
    # (A ";" in a trailing comment splits a line in two; the rest is no include.)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
      continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    math(EXPR include_count "${include_count} + 1")
    locate("${directory}" "${layer}" "${name}" found)
    if(found MATCHES "^tree (.*)$")
      layer_of("${CMAKE_MATCH_1}" target)
      list(FIND layers "${target}" target_rank)
      if(target_rank GREATER rank)
        list(APPEND breaches "${tree_name}/${file}: #include \"${name}\" reaches up from ${layer} to ${target}")
      endif()
    elseif(found STREQUAL "elsewhere" AND rank GREATER 0)
      list(APPEND breaches
           "${tree_name}/${file}: #include \"${name}\" is no header of ${tree_name}/ or the headers below it")
    endif()
  endforeach()
endforeach()

list(LENGTH files file_count)
list(LENGTH breaches breach_count)
list(JOIN layers " < " order)
message(STATUS "${file_count} files, ${include_count} includes; layers ${order}")
list(JOIN breaches "\n" breach_text)

if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" expected_lines)
  list(JOIN expected_lines "\n" expected_text)
  if(NOT breach_text STREQUAL expected_text)
    message(FATAL_ERROR "expected these breaches:\n${expected_text}\nfound:\n${breach_text}")
  endif()
  message(STATUS "the ${breach_count} planted breaches are found, and nothing else")
elseif(breach_count GREATER 0)
  message(FATAL_ERROR "${breach_count} include(s) break the layers of ${SOURCE_DIR}/layers.txt:\n${breach_text}")
else()
  message(STATUS "every include runs down the layers")
endif()
