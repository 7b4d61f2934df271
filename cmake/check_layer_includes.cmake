# Checks that the files of one layer include only headers of that layer and of the layers it
# builds on, and inside platform/ only sub-folders below their own. Run as
#   cmake -DLAYER=level -DLAYER_DIR=<folder> -DALLOWED=platform [-DSUBLAYERS=...] [-DSTAMP=<file>]
#         -P check_layer_includes.cmake
# ALLOWED and the sub-folder lists are separated by commas; SUBLAYERS reads
# "system=|screen=system|services=system,screen". Every include against them is printed as
# "src/level/wad.cpp includes view/status_line.h: level may not include view", then it fails.
cmake_minimum_required(VERSION 3.22)

foreach(required LAYER LAYER_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_layer_includes: ${required} is not given")
  endif()
endforeach()

string(REPLACE "," ";" allowed "${ALLOWED}")
list(APPEND allowed ${LAYER})

# Sub-folder -> the sub-folders it may include besides its own.
set(sublayers "")
if(DEFINED SUBLAYERS AND NOT SUBLAYERS STREQUAL "")
  string(REPLACE "|" ";" entries "${SUBLAYERS}")
  foreach(entry ${entries})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 sub)
    list(LENGTH parts count)
    set(below "")
    if(count GREATER 1)
      list(GET parts 1 below)
      string(REPLACE "," ";" below "${below}")
    endif()
    list(APPEND sublayers ${sub})
    set(sub_allowed_${sub} ${sub} ${below})
  endforeach()
endif()

# Paths in messages are from the folder above the layer's (src/level/wad.cpp).
get_filename_component(layer_dir "${LAYER_DIR}" ABSOLUTE)
get_filename_component(layer_parent "${layer_dir}" DIRECTORY)
get_filename_component(layer_parent_parent "${layer_parent}" DIRECTORY)

file(GLOB_RECURSE files LIST_DIRECTORIES false "${layer_dir}/*.cpp" "${layer_dir}/*.h")
list(SORT files)
set(problems "")
foreach(file ${files})
  file(RELATIVE_PATH shown "${layer_parent_parent}" "${file}")
  file(RELATIVE_PATH inside "${layer_dir}" "${file}")
  set(own_sub "")
  if(inside MATCHES "^([^/]+)/")
    set(own_sub ${CMAKE_MATCH_1})
  endif()
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header ${CMAKE_MATCH_1})
    # A path climbing out of the layer's folder reaches what the include roots would hide.
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND problems "${shown} includes ${header}: ${LAYER} reaches other layers only by their names")
      continue()
    endif()
    if(NOT header MATCHES "^([a-z_]+)/")
      continue()  # the standard library, SDL
    endif()
    set(target_layer ${CMAKE_MATCH_1})
    if(NOT IS_DIRECTORY "${layer_parent}/${target_layer}")
      continue()  # not a folder of ours (sys/, for instance)
    endif()
    if(NOT target_layer IN_LIST allowed)
      list(APPEND problems "${shown} includes ${header}: ${LAYER} may not include ${target_layer}")
      continue()
    endif()
    if(target_layer STREQUAL LAYER AND NOT own_sub STREQUAL "" AND own_sub IN_LIST sublayers
       AND header MATCHES "^[a-z_]+/([a-z_]+)/")
      set(target_sub ${CMAKE_MATCH_1})
      if(target_sub IN_LIST sublayers AND NOT target_sub IN_LIST sub_allowed_${own_sub})
        list(APPEND problems
             "${shown} includes ${header}: ${LAYER}/${own_sub} may not include ${LAYER}/${target_sub}")
      endif()
    endif()
  endforeach()
endforeach()

if(problems)
  # Unwrapped, one a line, so that each names its file and both layers whole.
  list(JOIN problems "\n" text)
  message(NOTICE "${text}")
  list(LENGTH problems count)
  message(FATAL_ERROR "${count} include(s) against the layers in ${LAYER}")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
