# Sourced by the scripts that cross-build a library for Windows from Debian's own source package:
# fetch_debian_source PACKAGE VERSION WORK fetches the upstream tarball of PACKAGE at VERSION
# through a deb-src entry of our own for the archive this machine already uses (Debian's patches
# are left out), unpacks it under WORK/src and prints the folder it made.

# The archive this machine uses, without the security one.
archive_uri() {
  local uri=""
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    uri="$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' \
      /etc/apt/sources.list.d/debian.sources)"
  fi
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri="$(awk '$1 == "deb" && $2 !~ /security/ { print ($2 ~ /^\[/ ? $3 : $2); exit }' /etc/apt/sources.list)"
  fi
  echo "${uri:-http://deb.debian.org/debian}"
}

fetch_debian_source() {
  local package="$1" version="$2" work="$3"
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "deb-src $(archive_uri) $codename main" >"$work/apt/sources.list"
  local apt_own=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User=root)
  apt-get "${apt_own[@]}" -qq update >&2
  (cd "$work/src" && apt-get "${apt_own[@]}" -qq source --download-only "$package" >&2)
  local orig
  orig="$(ls "$work"/src/"${package}"_"$version"*.orig.tar.* | head -n1)"
  tar -xf "$orig" -C "$work/src"
  find "$work/src" -mindepth 1 -maxdepth 1 -type d | head -n1
}
