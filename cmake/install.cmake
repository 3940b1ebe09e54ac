# Install rules for everything the package ships. The programs, pages and
# files that other parts of the project add join by existing: a target or a
# file not yet there is skipped, so no rule here needs changing when it comes.
include(GNUInstallDirs)
find_program(GZIP gzip REQUIRED)
set(KORVEX_DOC_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/doc/korvex)

# The programs the user runs, and the helper that korvex runs to export.
install(TARGETS korvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET korvex-convert)
  install(TARGETS korvex-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET korvex-export)
  install(TARGETS korvex-export RUNTIME DESTINATION ${KORVEX_HELPER_INSTALL_DIR})
endif()
if(TARGET korvex-audience)
  install(TARGETS korvex-audience RUNTIME DESTINATION ${KORVEX_HELPER_INSTALL_DIR})
endif()

# Every manual page in docs/, with the project version in its .TH line,
# compressed, in section 1.
file(GLOB KORVEX_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.1)
set(KORVEX_BUILT_MAN_PAGES)
foreach(page ${KORVEX_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  set(built ${PROJECT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${built}
    COMMAND ${CMAKE_COMMAND} -DIN=${page} -DOUT=${built} -DVERSION=${PROJECT_VERSION}
            -DGZIP=${GZIP} -P ${CMAKE_CURRENT_LIST_DIR}/man_page.cmake
    DEPENDS ${page} ${CMAKE_CURRENT_LIST_DIR}/man_page.cmake
    COMMENT "Manual page ${name} for version ${PROJECT_VERSION}")
  list(APPEND KORVEX_BUILT_MAN_PAGES ${built})
endforeach()
install(FILES ${KORVEX_BUILT_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The changelog, compressed as Debian wants it. The version is native (the
# project packages itself), so it is changelog.gz, not changelog.Debian.gz.
# Its latest entry must be the version being packaged.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog KORVEX_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT KORVEX_CHANGELOG_TOP MATCHES "^korvex \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: its first entry is \"${KORVEX_CHANGELOG_TOP}\"; "
    "add one for version ${PROJECT_VERSION} at the top")
endif()
set(KORVEX_BUILT_CHANGELOG ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${KORVEX_BUILT_CHANGELOG}
  COMMAND ${GZIP} -9n < ${PROJECT_SOURCE_DIR}/packaging/changelog > ${KORVEX_BUILT_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog")
add_custom_target(korvex_package_files ALL DEPENDS ${KORVEX_BUILT_MAN_PAGES} ${KORVEX_BUILT_CHANGELOG})
install(FILES ${KORVEX_BUILT_CHANGELOG} DESTINATION ${KORVEX_DOC_INSTALL_DIR})

# The copyright file: the project's and the samples' licences, and the
# browser player's runtime when the player is shipped.
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright KORVEX_COPYRIGHT)
if(TARGET korvex-player)
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright-player KORVEX_COPYRIGHT_PLAYER)
  string(APPEND KORVEX_COPYRIGHT "\n${KORVEX_COPYRIGHT_PLAYER}")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/packaging/copyright "${KORVEX_COPYRIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/packaging/copyright-player)
install(FILES ${PROJECT_BINARY_DIR}/packaging/copyright DESTINATION ${KORVEX_DOC_INSTALL_DIR})

# Tab completion, where bash-completion loads it on demand: one file named
# after each program.
set(KORVEX_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES packaging/korvex.bash-completion DESTINATION ${KORVEX_COMPLETIONS_DIR} RENAME korvex)
if(TARGET korvex-convert)
  install(FILES packaging/korvex.bash-completion DESTINATION ${KORVEX_COMPLETIONS_DIR}
    RENAME korvex-convert)
endif()

# The sample show, and whatever else samples/ comes to hold.
install(DIRECTORY samples/ DESTINATION ${KORVEX_DATA_INSTALL_DIR}/samples)

# The browser player: the files its target lists in KORVEX_PLAYER_FILES.
if(TARGET korvex-player)
  get_target_property(KORVEX_PLAYER_FILES korvex-player KORVEX_PLAYER_FILES)
  install(FILES ${KORVEX_PLAYER_FILES} DESTINATION ${KORVEX_DATA_INSTALL_DIR}/player)
endif()
