#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows once, into a cache folder outside the clone, and prints that
# folder. Later runs find it there and build nothing. With --cached it only tells: it prints the
# folder and succeeds when Qt is there, and fails when it would have to be built.
#
# Only qtbase, and of it only what the program and its tests use: Core, Gui, Widgets,
# PrintSupport, Test, the Windows and offscreen platform plugins and the Windows styles. The source is Debian's own qt6-base source
# package, of the same upstream version as the host's Qt tools, fetched through a deb-src entry
# of our own for the archive this machine already uses. Debian's patches are for Linux and are
# left out. Direct2D stays on (its platform plugin, which needs Direct2D 1.1, does not): the
# DirectWrite font engine that printing calls is compiled only with it. It is compiled at -O1: the optimiser's higher levels nearly double the build's time
# on two cores and the program spends its time in our code, not in Qt's.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" g++-mingw-w64-x86-64-posix qt6-base-dev-tools cmake ninja-build xz-utils ca-certificates >&2

version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools | sed 's/[+~-].*//')"
cache="${DHE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dorvane-hex-editor}"
prefix="$cache/qt6-mingw-$version"
if [ -f "$prefix/.complete" ] || "$here/scripts/seed_cache.sh" "$cache" "$(basename "$prefix")" lib/cmake/Qt6/Qt6Config.cmake; then
  echo "$prefix"
  exit 0
fi
[ "${1:-}" = --cached ] && exit 1

echo "building Qt 6 for Windows once; about half an hour on 2 cores (into $prefix)" >&2
start=$SECONDS
work="$cache/qt6-mingw-$version.work"
rm -rf "$work" "$prefix"
# shellcheck source=scripts/debian_source.sh
. "$here/scripts/debian_source.sh"
source_dir="$(fetch_debian_source qt6-base "$version" "$work")"
[ -f "$source_dir/CMakeLists.txt" ] || { echo "no qtbase source under $work/src" >&2; exit 1; }

# Qt's own mingw build wants the shared C++ runtime: the toolchain's static link flags stay off.
cmake -S "$source_dir" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DDHE_STATIC_RUNTIME=OFF \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
  -DQT_USE_DEFAULT_CMAKE_OPTIMIZATION_FLAGS=ON \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF \
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF \
  -DFEATURE_system_jpeg=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF >"$work/configure.log" 2>&1 ||
  { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }

# The C++ runtime Qt's DLLs were linked against goes beside them, for the program to ship.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found="$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")"
  [ -f "$found" ] || found="$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32 -name "$dll" 2>/dev/null | grep -m1 posix || true)"
  [ -f "$found" ] || found="$(find /usr/lib/gcc/x86_64-w64-mingw32 /usr/x86_64-w64-mingw32 -name "$dll" 2>/dev/null | head -n1)"
  [ -f "$found" ] && cp "$found" "$prefix/bin/"
done
echo "Qt $version for Windows built in $(((SECONDS - start) / 60)) min, $(du -sh "$prefix" | cut -f1)" >&2
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
