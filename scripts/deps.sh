#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing,
# and those named as arguments.
set -euo pipefail

packages=(
  g++ clang libclang-rt-14-dev cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev zlib1g-dev libpcre2-dev nlohmann-json3-dev libyaml-cpp-dev libmagic-dev
  fonts-liberation2 fontconfig
  xvfb xauth x11-utils xdotool bc
  xxd desktop-file-utils diffutils
  dbus dbus-x11 at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
