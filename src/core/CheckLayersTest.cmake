# Runs CheckLayers.cmake over small trees of its own: a tree that keeps to the order passes, and
# each way of breaking it fails with the offending line named.
#
#   cmake -DCHECKER=<CheckLayers.cmake> -DWORK_DIR=<scratch folder> -P CheckLayersTest.cmake
cmake_minimum_required(VERSION 3.25)

set(rules "support:|model:support|session:support,model|orders:support,model,session")
set(failures "")

# Writes the files (pairs of path and text) into a fresh tree and runs the checker over it.
function(check_tree name expect_pass expected_text)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${tree}/${path} "${text}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCORE_DIR=${tree} "-DLAYER_RULES=${rules}" -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_pass AND NOT result EQUAL 0)
    set(failures "${failures}\n${name}: expected to pass, got:\n${out}" PARENT_SCOPE)
  elseif(NOT expect_pass AND result EQUAL 0)
    set(failures "${failures}\n${name}: expected to fail, passed" PARENT_SCOPE)
  elseif(NOT expect_pass)
    string(FIND "${out}" "${expected_text}" at)
    if(at EQUAL -1)
      set(failures "${failures}\n${name}: does not name \"${expected_text}\":\n${out}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

check_tree(downward TRUE ""
  support/Text.h "#include <QString>"
  model/Order.h "#include \"support/Text.h\"\n#include \"model/Other.h\""
  orders/Rules.cpp "#include \"session/Session.h\"\n#include \"model/Order.h\""
  session/Session.h "#include \"model/Order.h\"")
check_tree(upward FALSE "model/Order.cpp: #include \"session/Session.h\""
  model/Order.cpp "#include \"session/Session.h\""
  session/Session.h "#include \"model/Order.h\"")
check_tree(upward_with_spaces FALSE "support/Text.h:"
  support/Text.h "  #  include \"model/Order.h\"")
check_tree(sideways FALSE "session/Session.cpp: #include \"orders/Rules.h\""
  session/Session.cpp "#include \"orders/Rules.h\"")
check_tree(relative_path FALSE "model/Order.cpp: #include \"../session/Session.h\""
  model/Order.cpp "#include \"../session/Session.h\"")
check_tree(folder_without_a_place FALSE "widgets/ is not a layer"
  widgets/View.cpp "int view;")

# The application's tree beside a core tree: the application may use the layers it is given.
function(check_app_tree name expect_pass expected_text)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/core/support/Text.h "#include <QString>\n")
  file(WRITE ${tree}/core/transport/Connection.h "#include \"support/Text.h\"\n")
  file(WRITE ${tree}/core/session/Session.h "#include \"support/Text.h\"\n")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${tree}/app/${path} "${text}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCORE_DIR=${tree}/core
                          "-DLAYER_RULES=support:|transport:support|session:support,transport"
                          -DAPP_DIR=${tree}/app "-DAPP_USES=support,session" -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect_pass AND NOT result EQUAL 0)
    set(failures "${failures}\n${name}: expected to pass, got:\n${out}" PARENT_SCOPE)
  elseif(NOT expect_pass AND result EQUAL 0)
    set(failures "${failures}\n${name}: expected to fail, passed" PARENT_SCOPE)
  elseif(NOT expect_pass)
    string(FIND "${out}" "${expected_text}" at)
    if(at EQUAL -1)
      set(failures "${failures}\n${name}: does not name \"${expected_text}\":\n${out}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

check_app_tree(app_through_its_layers TRUE ""
  main.cpp "#include \"session/Session.h\"\n#include \"widgets/View.h\""
  widgets/View.h "#include \"support/Text.h\"")
check_app_tree(app_includes_transport FALSE "app/settings/Window.cpp: #include \"transport/Connection.h\""
  settings/Window.cpp "#include \"transport/Connection.h\"")

if(failures)
  message(FATAL_ERROR "The layer check misjudged a tree:${failures}")
endif()
