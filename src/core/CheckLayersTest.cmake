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

# The application's own folders in their order: widgets at the bottom, two families side by side
# above it, the shell (mainwindow/ and the files at the top) over them. The application's chat/
# shares its name with a core layer.
function(check_app_order_tree name expect_pass expected_text)
  set(tree ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/core/support/Text.h "#include <QString>\n")
  file(WRITE ${tree}/core/chat/ChatStore.h "#include \"support/Text.h\"\n")
  file(WRITE ${tree}/app/AppTexts.h "#include \"support/Text.h\"\n")
  file(WRITE ${tree}/app/Shell.h "#include \"mainwindow/Main.h\"\n")
  file(WRITE ${tree}/app/widgets/View.h "#include \"AppTexts.h\"\n")
  file(WRITE ${tree}/app/chat/ChatWindow.h "#include \"chat/ChatStore.h\"\n#include \"widgets/View.h\"\n")
  file(WRITE ${tree}/app/ticket/Ticket.h "#include \"widgets/View.h\"\n")
  file(WRITE ${tree}/app/mainwindow/Main.h "#include \"ticket/Ticket.h\"\n#include \"chat/ChatWindow.h\"\n")
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    file(WRITE ${tree}/app/${path} "${text}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DCORE_DIR=${tree}/core "-DLAYER_RULES=support:|chat:support"
                          -DAPP_DIR=${tree}/app "-DAPP_USES=support,chat"
                          "-DAPP_LAYER_RULES=widgets:|chat:widgets|ticket:widgets|mainwindow:widgets,chat,ticket"
                          "-DAPP_SHARED_HEADERS=AppTexts.h" -P ${CHECKER}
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

check_app_order_tree(app_folders_in_order TRUE ""
  ticket/Ticket.cpp "#include \"ticket/Ticket.h\"\n#include \"Local.h\"\n#include \"AppTexts.h\""
  ticket/Local.h "int local;")
check_app_order_tree(app_climbs_back FALSE "app/widgets/View.cpp: #include \"ticket/Ticket.h\"  (app/widgets may use: widgets)"
  widgets/View.cpp "#include \"ticket/Ticket.h\"")
check_app_order_tree(app_between_families FALSE "app/ticket/Ticket.cpp: #include \"chat/ChatWindow.h\""
  ticket/Ticket.cpp "#include \"chat/ChatWindow.h\"")
check_app_order_tree(app_reaches_the_shell FALSE "app/chat/ChatWindow.cpp: #include \"Shell.h\""
  chat/ChatWindow.cpp "#include \"Shell.h\"")
check_app_order_tree(app_relative_path FALSE "app/ticket/Ticket.cpp: #include \"../chat/ChatWindow.h\""
  ticket/Ticket.cpp "#include \"../chat/ChatWindow.h\"")
check_app_order_tree(app_folder_without_a_place FALSE "app/news/ is not a layer"
  news/News.cpp "int news;")

if(failures)
  message(FATAL_ERROR "The layer check misjudged a tree:${failures}")
endif()
