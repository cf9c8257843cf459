# The folder arrows of cmake/layers.txt, read once for the whole build:
#   TARNEL_FOLDERS           every folder of the table, lower ones first
#   tarnel_beneath(f out)    the folders f stands on directly
#   tarnel_library_of(f out) the library built from src/f (tarnel_<last part>;
#                            app's is tarnel_app_lib, from src/app/lib)
set(TARNEL_LAYERS_FILE "${CMAKE_SOURCE_DIR}/cmake/layers.txt")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${TARNEL_LAYERS_FILE}")

set(TARNEL_FOLDERS)
file(STRINGS "${TARNEL_LAYERS_FILE}" tarnel_layer_lines)
foreach(line IN LISTS tarnel_layer_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([^:]+):(.*)$")
    message(FATAL_ERROR "cmake/layers.txt: '${line}' is not 'folder: folders beneath'")
  endif()
  string(STRIP "${CMAKE_MATCH_1}" folder)
  string(STRIP "${CMAKE_MATCH_2}" beneath)
  separate_arguments(beneath)
  foreach(below IN LISTS beneath)
    if(NOT below IN_LIST TARNEL_FOLDERS)
      message(FATAL_ERROR "cmake/layers.txt: ${folder} stands on ${below}, which has no line above it")
    endif()
  endforeach()
  list(APPEND TARNEL_FOLDERS "${folder}")
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(TARNEL_BENEATH_${key} ${beneath})
endforeach()

function(tarnel_beneath folder out)
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(${out} ${TARNEL_BENEATH_${key}} PARENT_SCOPE)
endfunction()

function(tarnel_library_of folder out)
  if(folder STREQUAL "app")
    set(${out} tarnel_app_lib PARENT_SCOPE)
  else()
    get_filename_component(last "${folder}" NAME)
    set(${out} tarnel_${last} PARENT_SCOPE)
  endif()
endfunction()

# GCC 12 warns inside its own string copy once it is inlined into code that
# joins short strings (-Warray-bounds, -Wrestrict, -Wstringop-overflow and
# -overread, on lengths no string can have; GCC bugs 105329 and 105651,
# mended in 13). The tests and benchmarks, which join strings everywhere,
# leave those out on GCC 12; the game's own code keeps them.
set(TARNEL_GCC12_STRING_FALSE_ALARMS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  set(TARNEL_GCC12_STRING_FALSE_ALARMS -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow
                                       -Wno-stringop-overread)
endif()
