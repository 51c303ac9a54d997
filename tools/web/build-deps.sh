#!/usr/bin/env bash
# Builds the browser build's libraries for wasm from Debian's source packages into PREFIX (default
# build/web-deps/prefix). Each library is built once: a stamp in the prefix says it is there, so a later
# run (and the slow SDL2 configure) is skipped. Needs emscripten and dpkg-dev (apt-get source).
#   tools/web/build-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$PWD
DEPS=${WAYMARK_WEB_DEPS:-$ROOT/build/web-deps}
PREFIX=${1:-$DEPS/prefix}
JOBS=${WAYMARK_JOBS:-$(nproc 2>/dev/null || echo 2)}
SOURCES=(libsdl2 bullet zlib libpng1.6 openssl)
# No threads and no atomics: the page runs without threads (a browser gives them only to a cross-origin
# isolated page), and a program with atomic instructions does not even load in a browser that lacks them.
export CFLAGS="-O2"
export CXXFLAGS="-O2"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$PREFIX/lib" "$PREFIX/include" "$DEPS/src" "$DEPS/build" "$DEPS/logs"

log() { echo "web-deps: $*"; }
# The stamps name the build's kind: a library built for threads (an older prefix) is built again.
built() { [ -f "$PREFIX/.built-$1-nothreads" ]; }
mark() { touch "$PREFIX/.built-$1-nothreads"; log "$1 ready"; }
# Runs a step with its output in a log file; on failure the log's tail is shown.
step() {  # name, then the command
    local name=$1; shift
    if ! "$@" >>"$DEPS/logs/$name.log" 2>&1; then
        tail -30 "$DEPS/logs/$name.log" >&2
        log "$name failed (log: $DEPS/logs/$name.log)" >&2
        exit 1
    fi
}

# The deb-src entry points at the mirror apt already uses, through a private APT_CONFIG, so /etc/apt
# stays as it is. Only the main suites: the security suite's source pool is not served.
mirror() {
    local uri
    uri=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -v security | head -1)
    [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p' /etc/apt/sources.list 2>/dev/null |
        grep -v security | head -1)
    [ -n "$uri" ] || { log "no Debian mirror found in /etc/apt" >&2; exit 1; }
    echo "$uri"
}

# The stamp each source package's library leaves in the prefix.
stamp_of() {
    case "$1" in libsdl2) echo sdl2 ;; libpng1.6) echo png ;; openssl) echo crypto ;; *) echo "$1" ;; esac
}

fetch_sources() {
    local missing=() s
    for s in "${SOURCES[@]}"; do
        built "$(stamp_of "$s")" && continue
        compgen -G "$DEPS/src/$s-*/" >/dev/null || missing+=("$s")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt=$DEPS/apt uri
    uri=$(mirror)
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/state"
    {
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm main"
        echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri bookworm-updates main"
    } >"$apt/sources.list"
    cat >"$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/none";
Dir::State "$apt/state";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt/cache";
APT::Sandbox::User "root";
CONF
    log "fetching the sources of ${missing[*]}"
    step fetch env APT_CONFIG="$apt/apt.conf" apt-get update
    (cd "$DEPS/src" && step fetch env APT_CONFIG="$apt/apt.conf" apt-get source "${missing[@]}")
}

srcdir() { find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$1*" | sort | head -1; }

build_zlib() {
    built zlib && return 0
    local s b=$DEPS/build/zlib
    s=$(srcdir zlib)
    rm -rf "$b" && cp -a "$s" "$b"
    # zlib's CMake wants a file the Debian tarball leaves out; its own configure works.
    (cd "$b" && step zlib emconfigure ./configure --static --prefix="$PREFIX" &&
        step zlib emmake make -j"$JOBS" libz.a && step zlib emmake make install)
    mark zlib
}

cmake_lib() {  # name, source folder, then cmake options
    local name=$1 s=$2; shift 2
    rm -rf "${DEPS:?}/build/$name"  # a cache of an older build keeps that build's flags
    step "$name" emcmake cmake -S "$s" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@"
    step "$name" cmake --build "$DEPS/build/$name" -j "$JOBS"
    step "$name" cmake --install "$DEPS/build/$name"
}

build_png() {
    built png && return 0
    cmake_lib png "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
    mark png
}

build_bullet() {
    built bullet && return 0
    cmake_lib bullet "$(srcdir bullet)" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF \
        -DBUILD_BULLET3=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
    mark bullet
}

build_sdl() {
    built sdl2 && return 0
    # The configure alone takes minutes on two cores (serial checks); the stamp keeps it to one run.
    cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DSDL_PTHREADS=OFF
    mark sdl2
}

build_crypto() {
    built crypto && return 0
    local s b=$DEPS/build/openssl
    s=$(srcdir openssl)
    rm -rf "$b" && cp -a "$s" "$b"
    (cd "$b" && step crypto env CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm \
        no-threads no-shared no-dso no-engine no-tests no-sock no-ui-console no-afalgeng no-async \
        no-secure-memory --prefix="$PREFIX" &&
        step crypto make -j"$JOBS" CROSS_COMPILE= build_generated &&
        step crypto make -j"$JOBS" CROSS_COMPILE= libcrypto.a)
    cp "$b/libcrypto.a" "$PREFIX/lib/"
    rm -rf "$PREFIX/include/openssl" && cp -a "$b/include/openssl" "$PREFIX/include/"
    mark crypto
}

# Header-only libraries: emscripten's sysroot does not see /usr/include, so they are copied. curl's
# headers only declare what platform/net calls; the browser has no libcurl (the page's fetch() requests).
copy_headers() {
    local h from
    for h in glm nlohmann stb curl; do
        [ -d "$PREFIX/include/$h" ] && continue
        from=/usr/include/$h
        [ -d "$from" ] || from=/usr/include/$(gcc -dumpmachine 2>/dev/null)/$h
        [ -d "$from" ] || { log "/usr/include/$h missing (its -dev package)" >&2; exit 1; }
        cp -a "$from" "$PREFIX/include/"
    done
}

fetch_sources
copy_headers
build_zlib
build_png
build_bullet
build_crypto
build_sdl
log "all libraries in $PREFIX"
