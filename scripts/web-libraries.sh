# The libraries of the web build, built with emscripten from the archives in third_party/
# into $PREFIX (static libraries, headers, CMake package files). Sourced by scripts/web,
# which sets ROOT, WORK, PREFIX, JOBS and EM_CACHE.
#
# A library is built again only when its archive or its recipe here changes: each one
# leaves a stamp holding both fingerprints.

# Unpacks third_party/<name>.tar.gz into $WORK/src/<name>; prints the folder.
web_unpack() {
  local name=$1
  rm -rf "$WORK/src/$name"
  mkdir -p "$WORK/src"
  tar xzf "$ROOT/third_party/$name.tar.gz" -C "$WORK/src"
  echo "$WORK/src/$name"
}

# web_cmake_library NAME CMAKE-ARGS...: configure, build and install one CMake library.
web_cmake_library() {
  local name=$1
  shift
  local src
  src=$(web_unpack "$name")
  local log=$WORK/logs/$name.log
  if ! {
    emcmake cmake -S "$src" -B "$WORK/lib-build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" &&
      cmake --build "$WORK/lib-build/$name" -j "$JOBS" &&
      cmake --install "$WORK/lib-build/$name"
  } >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "scripts/web: building $name failed; the whole log is $log" >&2
    return 1
  fi
}

# zlib's CMake file makes its shared and static library under one name, which emscripten
# (static only) refuses; its few C files compile directly instead.
web_zlib_library() {
  local name=$1 src
  src=$(web_unpack "$name")
  local log=$WORK/logs/$name.log
  (
    set -e
    cd "$src"
    mkdir -p objects
    for source in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite inflate infback inftrees inffast \
      trees uncompr zutil; do
      emcc -O2 -DHAVE_UNISTD_H -c "$source.c" -o "objects/$source.o"
    done
    rm -f "$PREFIX/lib/libz.a"
    emar rcs "$PREFIX/lib/libz.a" objects/*.o
    cp zlib.h zconf.h "$PREFIX/include/"
  ) >"$log" 2>&1 || {
    tail -40 "$log" >&2
    echo "scripts/web: building $name failed; the whole log is $log" >&2
    return 1
  }
}

# FriBidi builds with meson, which the web build does without: its Unicode tables come
# from small generators run on this machine, then its C sources compile with emcc.
web_fribidi_library() {
  local name=$1 src
  src=$(web_unpack "$name")
  local log=$WORK/logs/$name.log
  (
    set -e
    cd "$src"
    local version=${name#fribidi-}
    local major=${version%%.*} rest=${version#*.}
    local minor=${rest%%.*} micro=${rest#*.}
    {
      echo '#ifndef FRIBIDI_CONFIG_H'
      echo '#define FRIBIDI_CONFIG_H'
      echo '#define FRIBIDI "fribidi"'
      echo '#define FRIBIDI_NAME "GNU FriBidi"'
      echo '#define FRIBIDI_BUGREPORT "https://github.com/fribidi/fribidi/issues/new"'
      echo "#define FRIBIDI_VERSION \"$version\""
      echo "#define FRIBIDI_MAJOR_VERSION $major"
      echo "#define FRIBIDI_MINOR_VERSION $minor"
      echo "#define FRIBIDI_MICRO_VERSION $micro"
      echo '#define FRIBIDI_INTERFACE_VERSION 4'
      echo '#define FRIBIDI_INTERFACE_VERSION_STRING "4"'
      echo '#define FRIBIDI_SIZEOF_INT 4'
      echo '#define FRIBIDI_BUILT_WITH_MSVC 0'
      echo '#endif'
    } >lib/fribidi-config.h
    printf '#define HAVE_STDLIB_H 1\n#define HAVE_STRING_H 1\n#define HAVE_STRINGS_H 1\n#define STDC_HEADERS 1\n#define HAVE_STRINGIZE 1\n' >config.h
    # The generators run here, so they are built for this machine, as meson would.
    local host=(${HOST_CC:-cc} -O1 -Ilib -Igen.tab -UHAVE_CONFIG_H -DHAVE_STRINGIZE -DDONT_HAVE_FRIBIDI_CONFIG_H
      -DHAVE_STDLIB_H -DHAVE_STRING_H -DHAVE_STRINGS_H -DSTDC_HEADERS=1)
    local data=gen.tab/unidata
    "${host[@]}" -o gen.tab/gen-unicode-version gen.tab/gen-unicode-version.c
    gen.tab/gen-unicode-version $data/ReadMe.txt $data/BidiMirroring.txt gen-unicode-version >lib/fribidi-unicode-version.h
    local table file inputs
    for table in "bidi-type:UnicodeData" "joining-type:UnicodeData ArabicShaping" "arabic-shaping:UnicodeData" \
      "mirroring:BidiMirroring" "brackets:BidiBrackets UnicodeData" "brackets-type:BidiBrackets"; do
      inputs=()
      for file in ${table#*:}; do inputs+=("$data/$file.txt"); done
      table=${table%%:*}
      "${host[@]}" -o "gen.tab/gen-$table-tab" "gen.tab/gen-$table-tab.c" gen.tab/packtab.c
      "gen.tab/gen-$table-tab" 2 "${inputs[@]}" "gen-$table-tab" >"lib/$table.tab.i"
    done
    mkdir -p objects
    for source in lib/*.c; do
      emcc -O2 -I. -Ilib -DHAVE_CONFIG_H -DFRIBIDI_LIB_STATIC -c "$source" -o "objects/$(basename "$source" .c).o"
    done
    rm -f "$PREFIX/lib/libfribidi.a"
    emar rcs "$PREFIX/lib/libfribidi.a" objects/*.o
    mkdir -p "$PREFIX/include/fribidi"
    cp lib/fribidi*.h "$PREFIX/include/fribidi/"
  ) >"$log" 2>&1 || {
    tail -40 "$log" >&2
    echo "scripts/web: building $name failed; the whole log is $log" >&2
    return 1
  }
}

# Header-only libraries the desktop build takes from Debian, copied in as they are.
web_header_library() {
  local name=$1
  case $name in
    nlohmann-json) cp -r /usr/include/nlohmann "$PREFIX/include/" ;;
    cli11) cp -r /usr/include/CLI "$PREFIX/include/" ;;
    # SDL_mixer's own OGG Vorbis decoder, which the engine calls to decode clips whole.
    stb_vorbis)
      tar xzf "$ROOT/third_party/SDL2_mixer-2.6.2.tar.gz" -C "$PREFIX/include" --strip-components=4 \
        SDL2_mixer-2.6.2/src/codecs/stb_vorbis/stb_vorbis.h
      ;;
  esac
}

# web_library NAME KIND ARGS...: builds NAME unless its stamp says it is built already.
web_library() {
  local name=$1 kind=$2
  shift 2
  local stamp=$WORK/stamps/$name
  local fingerprint
  fingerprint="$( (sha256sum "$ROOT/third_party/$name.tar.gz" 2>/dev/null || echo "$name") | cut -d' ' -f1) $kind $*"
  if [[ -f $stamp && $(cat "$stamp") == "$fingerprint" ]]; then
    return 0
  fi
  echo "scripts/web: building $name"
  "web_${kind}_library" "$name" "$@"
  echo "$fingerprint" >"$stamp"
  # What is installed is all the game needs; the sources and objects would only hold disk.
  rm -rf "$WORK/src/$name" "$WORK/lib-build/$name"
}

build_web_libraries() {
  mkdir -p "$WORK/stamps" "$WORK/logs" "$PREFIX/lib" "$PREFIX/include"
  local ft_off=(-DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON)
  local freetype=(-DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2")
  web_library nlohmann-json header
  web_library cli11 header
  web_library stb_vorbis header
  web_library zlib-1.2.13 zlib
  web_library libpng-1.6.39 cmake -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
    -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
  web_library SDL2-2.26.5 cmake -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  web_library freetype-2.13.2 cmake -DFT_DISABLE_HARFBUZZ=ON "${ft_off[@]}"
  web_library harfbuzz-6.0.0 cmake -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF "${freetype[@]}"
  web_library SDL2_ttf-2.20.2 cmake -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF "${freetype[@]}"
  web_library SDL2_mixer-2.6.2 cmake -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
  web_library physfs-3.0.2 cmake -DPHYSFS_BUILD_SHARED=OFF -DPHYSFS_BUILD_TEST=OFF -DPHYSFS_BUILD_DOCS=OFF
  web_library pugixml-1.13 cmake -DPUGIXML_BUILD_TESTS=OFF
  web_library pcre2-10.42 cmake -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_UNICODE=ON \
    -DPCRE2_SUPPORT_JIT=OFF
  web_library fribidi-1.0.13 fribidi
}
