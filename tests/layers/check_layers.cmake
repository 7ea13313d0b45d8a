# Fails when a file of a layer folder includes from a layer it may not use.
#
#   cmake -DROOT=FOLDER -DLAYERS=a,b,... -DUSES_a=u,v,... -DUSES_b=... -P check_layers.cmake
#
# ROOT holds one folder per layer (an empty or missing one is an error). A file in ROOT/a may include "a/..." and "u/..." for every u
# in USES_a; an include of another layer's folder is reported with its file and line. Includes
# that name no layer folder (system headers, a library's) are not looked at.
if(NOT ROOT OR NOT LAYERS)
  message(FATAL_ERROR "usage: cmake -DROOT=... -DLAYERS=... [-DUSES_<layer>=...] -P check_layers.cmake")
endif()

get_filename_component(ROOT ${ROOT} ABSOLUTE)
string(REPLACE "," ";" LAYERS "${LAYERS}")
set(bad 0)
foreach(layer ${LAYERS})
  string(REPLACE "," ";" uses "${USES_${layer}}")
  set(allowed ${layer} ${uses})
  file(GLOB_RECURSE files ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  if(NOT files)
    message(FATAL_ERROR "${ROOT}/${layer} holds no source file")
  endif()
  foreach(file ${files})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]*)/.*" "\\1" target "${line}")
      if(target STREQUAL line)
        continue()  # no folder in the name
      endif()
      list(FIND LAYERS ${target} is_layer)
      list(FIND allowed ${target} may)
      if(is_layer GREATER_EQUAL 0 AND may LESS 0)
        file(RELATIVE_PATH shown ${ROOT} ${file})
        message(SEND_ERROR "${shown}: ${line} (${layer} may use: ${uses})")
        math(EXPR bad "${bad} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) from a layer above or beside their own")
endif()
message(STATUS "every include stays within its layer and those below")
