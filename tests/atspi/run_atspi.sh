#!/usr/bin/env bash
# Runs the accessibility-bus test in a D-Bus session of its own, where the AT-SPI bus starts on
# demand, with the program on a virtual X server.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
unset QT_QPA_PLATFORM
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" /usr/bin/python3 "$here/hexview_atspi.py" "$1"
