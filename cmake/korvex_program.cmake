# How a program is put together: korvex_library makes one OBJECT library of
# a folder (or of named files), korvex_program links a program from the
# libraries it needs. Included by the main build and by the browser
# player's emscripten build (web/CMakeLists.txt), before cmake/libraries.cmake.
#
# KORVEX_ROOT (the source tree) and KORVEX_GENERATED_DIR (korvex_version.hpp)
# must be set first.

# korvex_floor(folder...)
#
# One floor of src/'s folders, the lines from the ground up: a file includes
# only its own folder's headers and those of folders on lower floors.
# tests/layers/layers_test.sh reads these lines and checks every include;
# tests/codemap checks the floors docs/CODEMAP.md names against them. Here
# each folder is only checked to be there and on one floor.
function(korvex_floor)
  foreach(folder ${ARGN})
    if(NOT IS_DIRECTORY ${KORVEX_ROOT}/src/${folder})
      message(FATAL_ERROR "korvex_floor: src/${folder} is no folder")
    endif()
    get_property(placed GLOBAL PROPERTY KORVEX_FLOORED)
    if(folder IN_LIST placed)
      message(FATAL_ERROR "korvex_floor: src/${folder} is on two floors")
    endif()
    set_property(GLOBAL APPEND PROPERTY KORVEX_FLOORED ${folder})
  endforeach()
endfunction()

# korvex_library(NAME [FOLDERS dir...] [FILES file...] [NEEDS library...])
#
# The target korvex_NAME from every .cpp of each folder (not its subfolders)
# and the files named, paths from the top of the source tree. NEEDS lists the
# libraries whose routines this one calls; each must be defined before it, so
# the table in cmake/libraries.cmake reads from the ground up and no library
# can need one that needs it. The seams (device, host, sinks) are not needs:
# the program chooses them. Built only when a program links it.
function(korvex_library NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;FILES;NEEDS")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "korvex_library(${NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(sources)
  foreach(folder ${arg_FOLDERS})
    file(GLOB folder_sources CONFIGURE_DEPENDS ${KORVEX_ROOT}/${folder}/*.cpp)
    if(NOT folder_sources)
      message(FATAL_ERROR "korvex_library(${NAME}): ${folder} holds no .cpp file")
    endif()
    list(APPEND sources ${folder_sources})
  endforeach()
  foreach(file ${arg_FILES})
    list(APPEND sources ${KORVEX_ROOT}/${file})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "korvex_library(${NAME}): give FOLDERS or FILES")
  endif()
  foreach(need ${arg_NEEDS})
    if(NOT TARGET korvex_${need})
      message(FATAL_ERROR "korvex_library(${NAME}) needs ${need}, which is not defined above it "
                          "(a library needs only those below it)")
    endif()
  endforeach()
  add_library(korvex_${NAME} OBJECT EXCLUDE_FROM_ALL ${sources})
  target_include_directories(korvex_${NAME} PUBLIC ${KORVEX_ROOT}/src ${KORVEX_GENERATED_DIR})
  set_target_properties(korvex_${NAME} PROPERTIES KORVEX_NEEDS "${arg_NEEDS}")
endfunction()

# korvex_program(NAME MAIN file... [DEVICE device HOST host SINKS sinks]
#                [PARTS library...] [LIBRARIES library...])
#
# An executable from its MAIN sources and every library it needs. With
# DEVICE, it is a program on the core (run control and all below it): it
# links korvex_run, korvex_device_DEVICE, korvex_host_HOST and
# korvex_sinks_SINKS, the three seams the core calls. PARTS adds libraries of
# the table besides (korvex-convert has only these). Each library brings
# what it NEEDS, and that what it needs. LIBRARIES are other targets or
# link options (GoogleTest, libvterm).
function(korvex_program NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DEVICE;HOST;SINKS" "MAIN;PARTS;LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_MAIN)
    message(FATAL_ERROR "korvex_program(${NAME}): give MAIN and only the known arguments")
  endif()
  set(core)
  if(arg_DEVICE OR arg_HOST OR arg_SINKS)
    if(NOT (arg_DEVICE AND arg_HOST AND arg_SINKS))
      message(FATAL_ERROR "korvex_program(${NAME}): a program on the core needs DEVICE, HOST and SINKS")
    endif()
    set(core run device_${arg_DEVICE} host_${arg_HOST} sinks_${arg_SINKS})
  endif()
  # Every library wanted, then what each needs, until nothing new comes: the
  # core's first, then those only the PARTS bring (korvex's live authoring
  # and the conversions it calls). Laid out last, the code a plain show never
  # runs keeps pages of its own, which the show never maps.
  set(libraries)
  foreach(wanted IN ITEMS "${core}" "${arg_PARTS}")
    while(wanted)
      list(POP_FRONT wanted library)
      if(NOT TARGET korvex_${library})
        message(FATAL_ERROR "korvex_program(${NAME}): no library ${library} in cmake/libraries.cmake")
      endif()
      if(NOT library IN_LIST libraries)
        list(APPEND libraries ${library})
        get_target_property(needs korvex_${library} KORVEX_NEEDS)
        list(APPEND wanted ${needs})
      endif()
    endwhile()
  endforeach()
  add_executable(${NAME} ${arg_MAIN})
  list(TRANSFORM libraries PREPEND korvex_)
  target_link_libraries(${NAME} PRIVATE ${libraries} ${arg_LIBRARIES})
  set_target_properties(${NAME} PROPERTIES KORVEX_LIBRARIES "${libraries}")
endfunction()
