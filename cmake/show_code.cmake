# korvex_show_code_first(TARGET LIST [LINK_OPTIONS option...])
#
# Links TARGET with the code a plain show runs first in its code: the
# input sections LIST names (cmake/show_code.ld, written by
# bench/show_code.sh) at the head of the output section .text, before the
# rest. The pages a show touches then lie together and the code it never
# runs fills pages of its own, which it never maps.
#
# The linker script is GNU ld's own default, as the compiler's driver links
# with LINK_OPTIONS (a position-independent program, separate code), read
# at configure time, with an INCLUDE of LIST as the first line of .text.
# One .text keeps the program as every tool expects it (valgrind reads
# symbols only from .text). For GCC with GNU ld only; elsewhere the
# program is linked as it is. The program's link map must be written to
# TARGET.map beside it (-Wl,-Map), for bench/show_code.sh and the test.
function(korvex_show_code_first TARGET LIST)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINK_OPTIONS")
  set(probe ${CMAKE_CURRENT_BINARY_DIR}/show_code_probe.cpp)
  file(WRITE ${probe} "int main() {}\n")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${arg_LINK_OPTIONS} -Wl,--verbose ${probe} -o ${CMAKE_CURRENT_BINARY_DIR}/show_code_probe
    OUTPUT_VARIABLE verbose ERROR_QUIET RESULT_VARIABLE failed)
  # The default script is printed between two lines of '='.
  string(REGEX MATCH "\n=+\n(.*)\n=+\n" script "${verbose}")
  set(script "${CMAKE_MATCH_1}")
  set(head "\n  \\.text +:\n  {\n")
  if(failed OR NOT script MATCHES "${head}")
    message(WARNING "korvex_show_code_first(${TARGET}): no GNU ld default script with a .text to extend; "
                    "the show's code is not linked first")
    return()
  endif()
  string(REGEX REPLACE "(${head})" "\\1    INCLUDE \"${LIST}\"\n" script "${script}")
  # The zeroed data by alignment, largest first: the tables and buffers
  # (32-byte aligned) together, the small variables after them in a few
  # pages, not one or two on every page between the tables.
  set(zeroed "   \\*\\(\\.bss \\.bss\\.\\* ")
  if(script MATCHES "${zeroed}")
    string(REGEX REPLACE "${zeroed}" "   *(SORT_BY_ALIGNMENT(.bss) SORT_BY_ALIGNMENT(.bss.*) " script "${script}")
  endif()
  # Rewritten only when it changes, so that configuring again relinks nothing.
  set(linker_script ${CMAKE_CURRENT_BINARY_DIR}/${TARGET}.ld)
  file(WRITE ${linker_script}.new "${script}\n")
  configure_file(${linker_script}.new ${linker_script} COPYONLY)
  target_link_options(${TARGET} PRIVATE -Wl,-T,${linker_script})
  set_property(TARGET ${TARGET} APPEND PROPERTY LINK_DEPENDS ${LIST} ${linker_script})
  # For tests/show_code, which checks LIST against the link map.
  set_property(TARGET ${TARGET} PROPERTY KORVEX_SHOW_CODE ${LIST})
endfunction()
