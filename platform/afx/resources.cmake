# mv_add_resources(<target> <file.mvrc> NAME <name>)
#
# Checks the resource file with mv_rc at build time and compiles the text
# and the PNG files it names into <target>, which then calls
#   mv::RegisterResources(MvResources_<name>());
# The generated header "<name>_ids.h" (on the target's include path)
# declares that function and gives the file's `define`s as constants.
function(mv_add_resources target file)
  cmake_parse_arguments(ARG "" "NAME" "" ${ARGN})
  if(NOT ARG_NAME)
    message(FATAL_ERROR "mv_add_resources: NAME is required")
  endif()
  get_filename_component(input ${file} ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/mv_resources)
  set(output ${dir}/${ARG_NAME}_resources.cpp)
  set(header ${dir}/${ARG_NAME}_ids.h)
  set(depfile ${dir}/${ARG_NAME}_resources.d)
  file(MAKE_DIRECTORY ${dir})
  add_custom_command(
    OUTPUT ${output} ${header}
    COMMAND mv_rc ${input} ${ARG_NAME} ${output} ${header} ${depfile}
    DEPENDS mv_rc ${input}
    DEPFILE ${depfile}
    COMMENT "Compiling resources ${file}")
  target_sources(${target} PRIVATE ${output} ${header})
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
