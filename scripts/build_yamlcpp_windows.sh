#!/usr/bin/env bash
# Builds yaml-cpp for 64-bit Windows once, static, into a cache folder outside the clone, and
# prints that folder. Later runs find it there and build nothing. With --cached it only tells: it
# prints the folder and succeeds when the library is there, and fails when it would have to be
# built. The source is Debian's own yaml-cpp source package, of the same upstream version as the
# host's libyaml-cpp-dev (see debian_source.sh), cross-built with the project's mingw-w64 toolchain.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix libyaml-cpp-dev cmake ninja-build ca-certificates >&2

version="$(dpkg-query -W -f='${Version}' libyaml-cpp-dev | sed 's/[+~-].*//')"
cache="${DHE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dorvane-hex-editor}"
prefix="$cache/yaml-cpp-mingw-$version"
if [ -f "$prefix/.complete" ] || "$here/scripts/seed_cache.sh" "$cache" "$(basename "$prefix")" include/yaml-cpp/yaml.h; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --cached ] && exit 1

echo "building yaml-cpp $version for Windows once (into $prefix)" >&2
start=$SECONDS
work="$cache/yaml-cpp-mingw-$version.work"
rm -rf "$work" "$prefix"
# shellcheck source=scripts/debian_source.sh
. "$here/scripts/debian_source.sh"
source_dir="$(fetch_debian_source yaml-cpp "$version" "$work")"
[ -f "$source_dir/CMakeLists.txt" ] || { echo "no yaml-cpp source under $work/src" >&2; exit 1; }
cmake -S "$source_dir" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
  -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF \
  -DYAML_BUILD_SHARED_LIBS=OFF >"$work/configure.log" 2>&1 &&
  cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 &&
  cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" "$work/build.log" "$work/install.log" >&2 2>/dev/null; exit 1; }
[ -f "$prefix/include/yaml-cpp/yaml.h" ] && ls "$prefix"/lib/libyaml-cpp*.a >/dev/null ||
  { echo "no libyaml-cpp in $prefix" >&2; exit 1; }
echo "yaml-cpp $version for Windows built in $((SECONDS - start)) s" >&2
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
