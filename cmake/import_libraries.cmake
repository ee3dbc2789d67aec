# Import libraries for Microsoft's linker beside each DLL: Tavrel32.lib and Tavrel32Almanac.lib,
# with the .def each is made from (the exports and, on 32-bit Windows, the bytes of arguments
# each pops). A 32-bit MSVC program's call of a standard-call function refers to the decorated
# name (_SYUTUBOTU@36); the library maps it to the DLL's undecorated export (llvm-dlltool -k),
# so that such a program links without a .def of its own. llvm-dlltool is Debian's llvm.
find_program(TAVREL32_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14)
if(NOT TAVREL32_DLLTOOL)
  message(FATAL_ERROR "the Windows import libraries need llvm-dlltool: run scripts/setup.sh --all")
endif()

# An import library for `target`, from the .def the DLL is linked with ("name = name@N @k"):
# its client form ("name@N @k") is written beside the DLL and the .lib made from it.
function(tavrel32_import_library target dll_def)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  file(STRINGS ${dll_def} lines)
  set(client "LIBRARY ${name}.dll\nEXPORTS\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]+([A-Za-z0-9_]+)( = [A-Za-z0-9_]+(@[0-9]+))? (@[0-9]+)$")
      string(APPEND client "    ${CMAKE_MATCH_1}${CMAKE_MATCH_3} ${CMAKE_MATCH_4}\n")
    endif()
  endforeach()
  set(def "${PROJECT_BINARY_DIR}/bin/${name}.def")
  file(WRITE "${def}" "${client}")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(machine i386)
    set(kill_at -k)
  else()
    set(machine i386:x86-64)
    set(kill_at)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TAVREL32_DLLTOOL} -m ${machine} -D ${name}.dll -d "${def}" ${kill_at}
            -l "${PROJECT_BINARY_DIR}/bin/${name}.lib"
    COMMENT "Import library ${name}.lib for Microsoft's linker")
endfunction()

# A version resource for `target` (its file's properties on Windows), as Tavrel32.dll has.
function(tavrel32_version_resource target file type description)
  set(TAVREL32_RC_NAME ${target})
  set(TAVREL32_RC_FILE ${file})
  set(TAVREL32_RC_TYPE ${type})
  set(TAVREL32_RC_DESCRIPTION "${description}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
endfunction()
