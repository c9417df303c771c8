# Fails when a file of a core layer includes a header of a layer it may not use.
#
#   cmake -DCORE_DIR=<src/core> -DLAYER_RULES=<rules> [-DAPP_DIR=<src/app> -DAPP_USES=<layers>
#         [-DAPP_LAYER_RULES=<rules> -DAPP_SHARED_HEADERS=<headers>]] [-DSTAMP=<file>] -P CheckLayers.cmake
#
# LAYER_RULES holds one entry per layer, "layer:used1,used2,...", separated by "|"; a layer may
# always include its own headers. Includes are read as written ("folder/Header.h"); an include
# of a folder that is not a layer (Qt, the standard library, zmq) is not checked. A folder
# below CORE_DIR that no rule names is an error as well, so a new folder gets its place in the
# order before it gets code.
#
# With APP_DIR, the application's files are held to APP_USES ("layer1,layer2,..."): the windows
# reach the session through facade/ and never include the transport or the request builders.
#
# With APP_LAYER_RULES (the same form as LAYER_RULES, over the folders of APP_DIR), the
# application's folders are held to their own order as well. The files at the top of APP_DIR are
# the shell, which may include every folder; a folder includes none of them but the headers named
# in APP_SHARED_HEADERS ("Header.h,..."). An include names an application folder when the file
# is there ("chat/X.h" may name the application's chat/ or the core's chat/ layer).
cmake_minimum_required(VERSION 3.25)

if(NOT CORE_DIR OR NOT LAYER_RULES)
  message(FATAL_ERROR "CheckLayers.cmake needs CORE_DIR and LAYER_RULES")
endif()

# Reads "layer:used1,used2,..." rules into the list `out_layers` and `<prefix><layer>` lists of
# what each layer may include (itself first).
function(read_layer_rules rules_text prefix out_layers)
  string(REPLACE "|" ";" rules "${rules_text}")
  set(names "")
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
    list(APPEND names ${layer})
    set(${prefix}${layer} ${layer} ${uses} PARENT_SCOPE)
  endforeach()
  set(${out_layers} ${names} PARENT_SCOPE)
endfunction()

read_layer_rules("${LAYER_RULES}" allowed_ layers)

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
  set(app_layers "")
  if(APP_LAYER_RULES)
    read_layer_rules("${APP_LAYER_RULES}" app_allowed_ app_layers)
    string(REPLACE "," ";" shared_headers "${APP_SHARED_HEADERS}")
    file(GLOB app_folders LIST_DIRECTORIES true RELATIVE ${APP_DIR} ${APP_DIR}/*)
    foreach(folder IN LISTS app_folders)
      file(GLOB_RECURSE folder_sources ${APP_DIR}/${folder}/*.h ${APP_DIR}/${folder}/*.cpp)
      if(IS_DIRECTORY ${APP_DIR}/${folder} AND folder_sources AND NOT folder IN_LIST app_layers)
        string(APPEND failures "\n  app/${folder}/ is not a layer: give it a place in the application's order")
      endif()
    endforeach()
  endif()
  file(GLOB_RECURSE app_sources ${APP_DIR}/*.h ${APP_DIR}/*.cpp)
  foreach(source IN LISTS app_sources)
    file(RELATIVE_PATH where ${APP_DIR} ${source})
    get_filename_component(own_dir ${source} DIRECTORY)
    string(REGEX MATCH "^[^/]+/" folder "${where}")
    string(REPLACE "/" "" folder "${folder}")
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" path "${line}")
      string(STRIP "${line}" line)
      string(REGEX MATCH "^[^/]+/" used "${path}")
      string(REPLACE "/" "" used "${used}")
      if(app_layers AND used STREQUAL "" AND NOT folder STREQUAL "")
        # A header of the shell, unless the folder has one of that name itself.
        if(EXISTS ${APP_DIR}/${path} AND NOT EXISTS ${own_dir}/${path} AND NOT path IN_LIST shared_headers)
          string(APPEND failures "\n  app/${where}: ${line}  (a folder includes no header of the shell but: ${shared_headers})")
        endif()
      elseif(app_layers AND (used STREQUAL ".." OR used STREQUAL "."))
        string(APPEND failures "\n  app/${where}: ${line}  (name the folder: \"folder/Header.h\")")
      elseif(app_layers AND used IN_LIST app_layers AND (EXISTS ${APP_DIR}/${path} OR NOT used IN_LIST layers))
        if(NOT folder STREQUAL "" AND NOT used IN_LIST app_allowed_${folder})
          string(APPEND failures "\n  app/${where}: ${line}  (app/${folder} may use: ${app_allowed_${folder}})")
        endif()
      elseif(used IN_LIST layers AND NOT used IN_LIST app_allowed)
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
