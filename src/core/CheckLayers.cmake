# Fails when a file of a core layer includes a header of a layer it may not use.
#
#   cmake -DCORE_DIR=<src/core> -DLAYER_RULES=<rules> [-DAPP_DIR=<src/app> -DAPP_USES=<layers>]
#         [-DSTAMP=<file>] -P CheckLayers.cmake
#
# LAYER_RULES holds one entry per layer, "layer:used1,used2,...", separated by "|"; a layer may
# always include its own headers. Includes are read as written ("folder/Header.h"); an include
# of a folder that is not a layer (Qt, the standard library, zmq) is not checked. A folder
# below CORE_DIR that no rule names is an error as well, so a new folder gets its place in the
# order before it gets code.
#
# With APP_DIR, the application's files are held to APP_USES ("layer1,layer2,..."): the windows
# reach the session through facade/ and never include the transport or the request builders.
cmake_minimum_required(VERSION 3.25)

if(NOT CORE_DIR OR NOT LAYER_RULES)
  message(FATAL_ERROR "CheckLayers.cmake needs CORE_DIR and LAYER_RULES")
endif()

string(REPLACE "|" ";" rules "${LAYER_RULES}")
set(layers "")
foreach(rule IN LISTS rules)
  if(rule STREQUAL "")
    continue()
  endif()
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 layer)
  list(LENGTH parts count)
  set(uses "")
  if(count GREATER 1)
    list(GET parts 1 uses)
    string(REPLACE "," ";" uses "${uses}")
  endif()
  list(APPEND layers ${layer})
  set(allowed_${layer} ${layer} ${uses})
endforeach()

set(failures "")
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CORE_DIR} ${CORE_DIR}/*)
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${CORE_DIR}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${CORE_DIR}/${folder}/*.h ${CORE_DIR}/${folder}/*.cpp)
  if(NOT folder IN_LIST layers)
    if(sources)
      string(APPEND failures "\n  ${folder}/ is not a layer: give it a place in the layer order")
    endif()
    continue()
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" used "${line}")
      file(RELATIVE_PATH where ${CORE_DIR} ${source})
      if(used STREQUAL ".." OR used STREQUAL ".")
        string(STRIP "${line}" line)
        string(APPEND failures "\n  ${where}: ${line}  (name the layer: \"folder/Header.h\")")
      elseif(used IN_LIST layers AND NOT used IN_LIST allowed_${folder})
        string(STRIP "${line}" line)
        string(APPEND failures "\n  ${where}: ${line}  (${folder} may use: ${allowed_${folder}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(APP_DIR)
  string(REPLACE "," ";" app_allowed "${APP_USES}")
  file(GLOB_RECURSE app_sources ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
  foreach(source IN LISTS app_sources)
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" used "${line}")
      if(used IN_LIST layers AND NOT used IN_LIST app_allowed)
        file(RELATIVE_PATH where ${APP_DIR} ${source})
        string(STRIP "${line}" line)
        string(APPEND failures "\n  app/${where}: ${line}  (the application may use: ${app_allowed})")
      endif()
    endforeach()
  endforeach()
endif()

if(failures)
  message(FATAL_ERROR "An include crosses the layer order (a layer above, beside, or not given to it):${failures}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
