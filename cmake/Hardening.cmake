# Sanitizer and fuzzing builds. Included near the top of CMakeLists.txt, so
# the flags reach every target; the fuzz targets are added at the end of
# the configuration, once the libraries they link exist.
#
#   -DTARNEL_SANITIZE=ON  AddressSanitizer + UndefinedBehaviorSanitizer on
#                         everything (make test-sanitize, build-sanitize/)
#   -DTARNEL_FUZZ=ON      clang only: libFuzzer targets fuzz_<reader> from
#                         fuzz/*.cpp, with both sanitizers (make fuzz, build-fuzz/)

option(TARNEL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TARNEL_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)

set(TARNEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# Clang before 16 (Debian 12 has 14) cannot place the function-type check's
# prologue data in front of a coroutine's split parts ("Cannot represent a
# difference across sections"); that one check is left out there.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  list(APPEND TARNEL_SANITIZER_FLAGS -fno-sanitize=function)
endif()

if(TARNEL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARNEL_FUZZ needs clang (configure with -DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Coverage for the fuzzer's guidance in every library; the engine itself
  # is linked into the targets only.
  add_compile_options(${TARNEL_SANITIZER_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${TARNEL_SANITIZER_FLAGS})
elseif(TARNEL_SANITIZE)
  add_compile_options(${TARNEL_SANITIZER_FLAGS})
  add_link_options(${TARNEL_SANITIZER_FLAGS})
endif()

# At the end of the configuration, once the libraries they link exist: the
# fuzz targets when asked for. (The bad-input tests that run the program sit
# in test_app, which, like every test program, builds after it.)
function(tarnel_hardening_targets)
  if(TARNEL_FUZZ)
    tarnel_add_fuzz_targets()
  endif()
endfunction()

function(tarnel_add_fuzz_targets)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/fuzz/*.cpp")
  set(all_targets)
  foreach(source ${fuzz_sources})
    get_filename_component(name ${source} NAME_WE)
    add_executable(fuzz_${name} ${source})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    target_include_directories(fuzz_${name} PRIVATE "${CMAKE_SOURCE_DIR}/fuzz")
    target_link_libraries(fuzz_${name} PRIVATE tarnel_app_lib)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    list(APPEND all_targets fuzz_${name})
  endforeach()
  add_custom_target(fuzz_all DEPENDS ${all_targets})
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL tarnel_hardening_targets)
