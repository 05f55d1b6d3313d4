# Writes the dynamic list of what a program that loads the wizards library
# exports to it: every symbol the window-system archives define, so that the
# library's dialogs run in the program's display connection, message loop
# and handle tables instead of a copy of their own. Instantiations of the
# standard library are left out: each side keeps its own.
#   cmake -DNM=<nm> -DOUTPUT=<file> -DARCHIVES=<a;b;...> -P host_symbols.cmake
set(names "")
foreach(archive IN LISTS ARCHIVES)
  execute_process(COMMAND ${NM} -g -P --defined-only ${archive}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm failed on ${archive}")
  endif()
  string(REGEX MATCHALL "(^|\n)[^ \n:]+ [TDBRVWui] " found "${listing}")
  foreach(entry IN LISTS found)
    string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${entry}")
    if(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$"
       AND NOT name MATCHES "^_Z(TV|TI|TS|GV|TH|TW)?N?K?(St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx)")
      list(APPEND names "${name}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names ";\n  " body)
set(text "{\n  ${body};\n};\n")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
