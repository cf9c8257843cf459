#!/usr/bin/env bash
# Builds the C libraries the game links for the browser from Debian's own
# source packages, into build-web/prefix (headers and static libraries).
# Each library is built once: its stamp names the source version, so a
# second run costs nothing and a new Debian version rebuilds just that one.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
jobs=${JOBS:-$(nproc)}
src=$out/sources
prefix=$out/prefix
stamps=$out/stamps
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$stamps"
export NODE_PATH=/usr/share/nodejs
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# Code built into the page is small and fast; no threads (see README: Web).
cflags="-O2 -fno-exceptions"

# Unpacks a Debian source package once and prints its folder.
fetch() {
  local package=$1
  local version
  version=$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  [ -n "$version" ] || { echo "no source for $package: is deb-src configured? (make web adds it)" >&2; exit 1; }
  local upstream=${version#*:}; upstream=${upstream%-*}
  local folder
  folder=$(find "$src" -maxdepth 1 -type d -name "${package}-${upstream%%+*}*" | head -1)
  if [ -z "$folder" ]; then
    (cd "$src" && apt-get source -qq "$package=$version" > /dev/null 2>&1) ||
      (cd "$src" && apt-get source -qq "$package" > /dev/null)
    folder=$(find "$src" -maxdepth 1 -type d -name "${package}-${upstream%%+*}*" | head -1)
  fi
  [ -n "$folder" ] || { echo "could not unpack $package" >&2; exit 1; }
  echo "$folder"
}

# build NAME PACKAGE FUNCTION: runs FUNCTION in the unpacked sources unless
# the stamp for that version is there.
build() {
  local name=$1 package=$2 step=$3
  local version
  version=$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -V | tail -1)
  if [ -f "$stamps/$name" ] && [ "$(cat "$stamps/$name")" = "$version" ]; then return; fi
  local folder
  folder=$(fetch "$package")
  echo "web: building $name $version"
  (cd "$folder" && "$step" > "$out/$name.log" 2>&1) || { echo "web: $name failed, see $out/$name.log" >&2; tail -n 20 "$out/$name.log" >&2; exit 1; }
  echo "$version" > "$stamps/$name"
}

cmake_build() {
  rm -rf web-build
  emcmake cmake -S "${CMAKE_SOURCE:-.}" -B web-build -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" "$@" || return 1
  cmake --build web-build -j "$jobs" || return 1
  cmake --install web-build
}

zlib_step() {
  # zlib's own Makefile: its CMake file builds a shared library we cannot link.
  emcc $cflags -c adler32.c crc32.c deflate.c infback.c inffast.c inflate.c inftrees.c trees.c zutil.c \
    compress.c uncompr.c gzclose.c gzlib.c gzread.c gzwrite.c -DHAVE_UNISTD_H &&
  emar rcs "$prefix/lib/libz.a" ./*.o &&
  cp zlib.h zconf.h "$prefix/include/"
}
png_step() {
  cmake_build -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -Dld-version-script=OFF
}
freetype_step() {
  # Our zlib, not the copy freetype would compile in (they would clash at link time).
  cmake_build -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
# Ogg and Vorbis compiled directly: their CMake size checks fail under emcmake.
ogg_step() {
  mkdir -p "$prefix/include/ogg"
  sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
    -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/; s/@USIZE32@/uint32_t/' \
    -e 's/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' include/ogg/config_types.h.in > "$prefix/include/ogg/config_types.h" &&
  cp include/ogg/ogg.h include/ogg/os_types.h "$prefix/include/ogg/" &&
  rm -f ./*.o && emcc $cflags -I"$prefix/include" -c src/bitwise.c src/framing.c &&
  emar rcs "$prefix/lib/libogg.a" ./*.o
}
vorbis_step() {
  local sources
  sources=$(ls lib/*.c | grep -v -e barkmel -e psytune -e tone)
  mkdir -p "$prefix/include/vorbis" && cp include/vorbis/*.h "$prefix/include/vorbis/" &&
  rm -f ./*.o && emcc $cflags -I"$prefix/include" -Ilib -c $sources &&
  emar rcs "$prefix/lib/libvorbis.a" ./*.o
}
sdl2_step() {
  cmake_build -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
    -DSDL_ASSEMBLY=OFF -DSDL_CPUINFO=OFF
}
# The satellite libraries: only the formats the game uses, against the
# libraries above, compiled directly (their build files look for the
# system's copies).
sdl2_image_step() {
  rm -f ./*.o
  # Every loader file is compiled (IMG.c names them all); only PNG and BMP are switched on.
  emcc $cflags -I"$prefix/include" -I"$prefix/include/SDL2" -DLOAD_PNG -DLOAD_BMP -c $(ls IMG*.c | grep -v IMG_xxx) &&
  emar rcs "$prefix/lib/libSDL2_image.a" ./*.o &&
  cp SDL_image.h "$prefix/include/SDL2/"
}
sdl2_ttf_step() {
  rm -f ./*.o
  emcc $cflags -I"$prefix/include" -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" -c SDL_ttf.c &&
  emar rcs "$prefix/lib/libSDL2_ttf.a" ./*.o &&
  cp SDL_ttf.h "$prefix/include/SDL2/"
}
sdl2_mixer_step() {
  rm -f ./*.o
  local sources=(src/*.c src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/music_ogg.c src/codecs/music_wav.c
    src/codecs/mp3utils.c)
  emcc $cflags -I"$prefix/include" -I"$prefix/include/SDL2" -Iinclude -Isrc -Isrc/codecs -DMUSIC_WAV -DMUSIC_OGG \
    -c "${sources[@]}" &&
  emar rcs "$prefix/lib/libSDL2_mixer.a" ./*.o &&
  cp include/SDL_mixer.h "$prefix/include/SDL2/"
}
box2d_step() { cmake_build -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF; }
sqlite_step() {
  # The amalgamation is generated on this machine, then compiled for wasm.
  if [ ! -f sqlite3.c ]; then
    mkdir -p native && (cd native && ../configure --disable-tcl > /dev/null && make -j "$jobs" sqlite3.c > /dev/null)
    cp native/sqlite3.c native/sqlite3.h . || return 1
  fi
  emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o &&
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
  cp sqlite3.h "$prefix/include/"
}

build zlib zlib zlib_step
build png libpng1.6 png_step
build freetype freetype freetype_step
build ogg libogg ogg_step
build vorbis libvorbis vorbis_step
build sdl2 libsdl2 sdl2_step
build sdl2_image libsdl2-image sdl2_image_step
build sdl2_ttf libsdl2-ttf sdl2_ttf_step
build sdl2_mixer libsdl2-mixer sdl2_mixer_step
build box2d box2d box2d_step
build sqlite sqlite3 sqlite_step
