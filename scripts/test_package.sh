#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, unpacks it into a temporary root, checks the
# installed layout, the desktop entry and the AppStream data, runs the installed program under
# a virtual X server on a file, with the templates it finds in the installed share/ folder, and
# the installed dorvane-hex on two files.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" dpkg-dev file lintian appstream desktop-file-utils xvfb xauth xdotool x11-utils
# PACKAGE_DEB names a package already made, to check it alone; PACKAGE_BUILD_DIR a build folder
# already configured, whose program is packaged as it was built (the test script's own, so that
# nothing is compiled twice). Otherwise a release build of its own is made.
deb="${PACKAGE_DEB:-}"
if [ -z "$deb" ]; then
  if [ -n "${PACKAGE_BUILD_DIR:-}" ]; then
    build="$PACKAGE_BUILD_DIR"
    cmake --build "$build" -j"$(nproc)" --target dorvane-hex-editor dhe_compressed_docs dorvane-hex dhe_cli_man
  else
    build="$here/build-package"
    BUILD_DIR="$build" BUILD_TYPE=Release "$here/scripts/build.sh" -DDHE_WITH_TESTS=OFF -DDHE_WITH_BENCH=OFF
  fi
  rm -f "$build"/dorvane-hex-editor_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  deb="$(ls "$build"/dorvane-hex-editor_*_amd64.deb)"
fi
echo "== $(basename "$deb")"

failed=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi
}

echo "== lintian"
check "lintian reports no error" lintian --fail-on error "$deb"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
id=org.example.dorvane.HexEditor
echo "== installed layout"
for f in usr/bin/dorvane-hex-editor \
  usr/bin/dorvane-hex \
  usr/share/dorvane-hex-editor/Templates/bmp.ini \
  usr/share/applications/$id.desktop \
  usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/icons/hicolor/48x48/apps/$id.png \
  usr/share/icons/hicolor/256x256/apps/$id.png \
  usr/share/man/man1/dorvane-hex-editor.1.gz \
  usr/share/man/man1/dorvane-hex.1.gz \
  usr/share/doc/dorvane-hex-editor/copyright \
  usr/share/doc/dorvane-hex-editor/changelog.Debian.gz; do
  check "$f" test -s "$root/$f"
done
check "no templates under bin/" test ! -e "$root/usr/bin/Templates"
check "the package depends on Qt's libraries" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "desktop-file-validate" desktop-file-validate "$root/usr/share/applications/$id.desktop"
check "appstreamcli validate" appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml"

echo "== the installed dorvane-hex"
# Two files a replaced byte and an insertion of four bytes apart: status 1 and exactly those runs.
od -An -tx1 -v -N 1500 /dev/urandom | tr -d ' \n' >"$root/a.txt"  # 3000 hexadecimal digits
{ head -c 1000 "$root/a.txt"; printf 'XXXX'; head -c 2000 "$root/a.txt" | tail -c 1000; printf 'Y'; tail -c 999 "$root/a.txt"; } >"$root/b.txt"
status=0
out="$("$root/usr/bin/dorvane-hex" diff "$root/a.txt" "$root/b.txt" 2>"$root/err.txt")" || status=$?
check "diff: exit status 1 for files that differ" test "$status" -eq 1
check "diff: the runs of the edits" test "$out" = "$(printf 'insert 1000 0 1000 4\nreplace 2000 1 2004 1')"
check "diff: nothing on standard error" test ! -s "$root/err.txt"
check "diff: exit status 0 for equal files" "$root/usr/bin/dorvane-hex" diff "$root/a.txt" "$root/a.txt"
check "diff: exit status 2 for a missing file" test "$("$root/usr/bin/dorvane-hex" diff "$root/a.txt" "$root/none" 2>/dev/null; echo $?)" -eq 2

echo "== the installed program"
export QT_QPA_PLATFORM=xcb  # on the virtual X server, where xdotool sees its windows
sample="$root/sample.bin"
head -c 4096 /dev/urandom >"$sample"
# It starts on a file and quits once the bytes are painted.
check "starts on a file and shows it" env DHE_QUIT_WHEN_SHOWN=1 \
  timeout 60 xvfb-run -a "$root/usr/bin/dorvane-hex-editor" "$sample"
# The template dialog opens in the installed share/ folder: "bmp.ini" typed by name alone is taken
# there and the dialog closes. In any other folder the name names nothing and the dialog stays.
export root sample
check "finds its templates in share/" timeout 120 xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
  "$root/usr/bin/dorvane-hex-editor" "$sample" &
  pid=$!
  for _ in $(seq 100); do visible "Dorvane Hex Editor" && break; sleep 0.2; done
  sleep 1
  xdotool key ctrl+t
  for _ in $(seq 50); do visible Open && break; sleep 0.2; done
  opened=1; visible Open && opened=0
  xdotool type --delay 20 "bmp.ini"; xdotool key Return; sleep 2
  taken=1; visible Open || taken=0
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  [ $opened -eq 0 ] && [ $taken -eq 0 ]'
exit $failed
