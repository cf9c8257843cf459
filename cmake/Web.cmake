# The browser build (emcmake): the whole game as one WebAssembly program,
# linked against the libraries tools/web/build-libs.sh built from Debian's
# sources into TARNEL_WEB_PREFIX, by full path (a bare -lSDL2_mixer would
# pick emscripten's own port, which this machine cannot download).
set(TARNEL_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build-web/prefix" CACHE PATH "Where the web libraries are")
set(TARNEL_WEB_OUT "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "Where the page and its files go")
set(prefix "${TARNEL_WEB_PREFIX}")

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp")
# Desktop back ends the browser replaces with those in src/platform/web/.
list(FILTER web_sources EXCLUDE REGEX "/src/platform/services/(WebRequestCurl|NetworkWorkers|SystemLinks)\\.cpp$")
list(FILTER web_sources EXCLUDE REGEX "/src/platform/core/MainLoop\\.cpp$")

add_executable(tarnel ${web_sources})
# Debian's nlohmann-json headers sit in /usr/include: only its nlohmann/
# folder is put on the path, so the system's C headers never shadow
# emscripten's.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/system-headers")
file(CREATE_LINK /usr/include/nlohmann "${CMAKE_BINARY_DIR}/system-headers/nlohmann" SYMBOLIC)
target_include_directories(tarnel PRIVATE "${CMAKE_SOURCE_DIR}/src" "${prefix}/include" "${prefix}/include/SDL2"
                                          "${CMAKE_BINARY_DIR}/system-headers")

target_compile_definitions(tarnel PRIVATE TARNEL_DEFAULT_ASSETS="/assets" TARNEL_VERSION="${PROJECT_VERSION}")
# The browser's C++ library (emscripten 3.1.6, LLVM 14) has coroutines only
# in <experimental/coroutine> (see platform/core/Coroutine.h); its compiler
# warns at every coroutine that LLVM 15 drops that header, which is no
# fault of ours while this toolchain builds the page.
target_compile_options(tarnel PRIVATE -fexceptions -Wno-deprecated-experimental-coroutine)
target_precompile_headers(tarnel PRIVATE <algorithm> <functional> <map> <memory> <string> <unordered_map> <vector>)

# The system fonts the data names (full paths, or DejaVu file names), plus
# the default one, are packed at the same paths; make web configures anew
# each time, so a font a scene starts to use comes along.
set(font_files /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE data_files "${CMAKE_SOURCE_DIR}/assets/*.json")
foreach(data_file ${data_files})
  file(STRINGS "${data_file}" font_lines REGEX "\\.ttf\"")
  foreach(line ${font_lines})
    string(REGEX MATCHALL "\"[^\"]+\\.ttf\"" names "${line}")
    foreach(name ${names})
      string(REPLACE "\"" "" name "${name}")
      if(NOT name MATCHES "/")
        set(name "/usr/share/fonts/truetype/dejavu/${name}")
      endif()
      if(name MATCHES "^/usr/share/fonts/" AND EXISTS "${name}")
        list(APPEND font_files "${name}")
      endif()
    endforeach()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES font_files)
# SHELL: keeps CMake from folding the repeated option into one.
set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(font ${font_files})
  list(APPEND preload "SHELL:--preload-file ${font}@${font}")
endforeach()
# The sprite atlas the desktop build draws (make web builds it first), beside
# the assets where the game looks for it; without one the sprites are drawn
# from their shapes at load.
set(TARNEL_WEB_ATLAS "" CACHE PATH "The desktop build's atlas folder, packed at /atlas")
if(TARNEL_WEB_ATLAS)
  list(APPEND preload "SHELL:--preload-file ${TARNEL_WEB_ATLAS}@/atlas")
endif()

target_link_libraries(tarnel PRIVATE
  "${prefix}/lib/libSDL2_mixer.a" "${prefix}/lib/libvorbis.a" "${prefix}/lib/libogg.a"
  "${prefix}/lib/libSDL2_ttf.a" "${prefix}/lib/libfreetype.a"
  "${prefix}/lib/libSDL2_image.a" "${prefix}/lib/libpng16.a" "${prefix}/lib/libz.a"
  "${prefix}/lib/libSDL2.a" "${prefix}/lib/libbox2d.a" "${prefix}/lib/libsqlite3.a")
target_link_options(tarnel PRIVATE
  -fexceptions -lGL -lidbfs.js
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
  "-sEXPORTED_FUNCTIONS=[\"_main\",\"_tarnel_back\"]"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  # SDL's audio needs these; read from a file, as a '$' does not survive make and the shell.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-functions.json"
  ${preload})
set_target_properties(tarnel PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${TARNEL_WEB_OUT}")
# The assets are packed at link time: a changed asset relinks.
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET tarnel APPEND PROPERTY LINK_DEPENDS ${asset_files})
if(TARNEL_WEB_ATLAS)
  set_property(TARGET tarnel APPEND PROPERTY LINK_DEPENDS "${TARNEL_WEB_ATLAS}/atlas.json")
endif()
