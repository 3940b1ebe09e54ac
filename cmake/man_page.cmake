# Writes a manual page with the project version in its .TH line, then
# compresses it as Debian installs manual pages (gzip -9n: no name, no time,
# so the same page gives the same bytes).
# cmake -DIN=page.1 -DOUT=page.1.gz -DVERSION=1.1 -DGZIP=/usr/bin/gzip -P man_page.cmake
file(READ "${IN}" page)
set(field "(\"[^\"]*\"|[^ \n]+)")
string(REGEX MATCH "(^|\n)\\.TH +${field} +${field} +${field} +${field}" title "${page}")
if(NOT title)
  message(FATAL_ERROR "${IN}: no .TH line with a title, section, date and source")
endif()
string(REGEX REPLACE "\\.TH +${field} +${field} +${field} +${field}"
  ".TH \\1 \\2 \\3 \"korvex ${VERSION}\"" new_title "${title}")
string(REPLACE "${title}" "${new_title}" page "${page}")
get_filename_component(plain "${OUT}" NAME_WLE)
get_filename_component(dir "${OUT}" DIRECTORY)
file(WRITE "${dir}/${plain}" "${page}")
execute_process(COMMAND "${GZIP}" -9nf "${dir}/${plain}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${GZIP} -9n ${dir}/${plain} failed")
endif()
