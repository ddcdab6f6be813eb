#!/usr/bin/env bash
# Builds PCRE2's 8-bit library for 64-bit Windows once, static, into a cache folder outside the
# clone, and prints that folder. Later runs find it there and build nothing. With --cached it only
# tells: it prints the folder and succeeds when the library is there, and fails when it would
# have to be built.
#
# The source is Debian's own pcre2 source package, of the same upstream version as the host's
# libpcre2-dev, fetched through a deb-src entry of our own for the archive this machine already
# uses; Debian's patches are left out. It is cross-built with CMake and the project's mingw-w64
# toolchain, with the just-in-time compiler when it builds (and without it when it does not).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix libpcre2-dev cmake ninja-build ca-certificates >&2

version="$(dpkg-query -W -f='${Version}' libpcre2-dev | sed 's/[+~-].*//')"
cache="${DHE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dorvane-hex-editor}"
prefix="$cache/pcre2-mingw-$version"
if [ -f "$prefix/.complete" ] || "$here/scripts/seed_cache.sh" "$cache" "$(basename "$prefix")" cmake/pcre2-config.cmake; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --cached ] && exit 1

echo "building PCRE2 $version for Windows once (into $prefix)" >&2
start=$SECONDS
work="$cache/pcre2-mingw-$version.work"
rm -rf "$work" "$prefix"
# shellcheck source=scripts/debian_source.sh
. "$here/scripts/debian_source.sh"
source_dir="$(fetch_debian_source pcre2 "$version" "$work")"
[ -f "$source_dir/CMakeLists.txt" ] || { echo "no pcre2 source under $work/src" >&2; exit 1; }

build() {  # JIT ON or OFF
  rm -rf "$work/build"
  cmake -S "$source_dir" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
    -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
    -DPCRE2_SUPPORT_JIT="$1" -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF -DPCRE2_SUPPORT_LIBEDIT=OFF \
    -DPCRE2_SUPPORT_LIBREADLINE=OFF >"$work/configure.log" 2>&1 &&
    cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1
}
jit=ON
if ! build ON; then
  echo "PCRE2's just-in-time compiler did not build for Windows; building without it" >&2
  tail -n 20 "$work/build.log" "$work/configure.log" >&2 || true
  jit=OFF
  build OFF || { tail -n 40 "$work/configure.log" "$work/build.log" >&2; exit 1; }
fi
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
[ -f "$prefix/include/pcre2.h" ] && ls "$prefix"/lib/libpcre2-8*.a >/dev/null ||
  { echo "no libpcre2-8 in $prefix" >&2; exit 1; }
echo "PCRE2 $version for Windows (JIT $jit) built in $((SECONDS - start)) s" >&2
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
