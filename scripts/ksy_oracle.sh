#!/usr/bin/env bash
# Runs the reference Kaitai Struct toolchain on a definition and a sample, as the tests' judge of
# what a parse must read: ksydump.js from ../shared/ksy-oracle, in place, with its npm packages
# installed once into a cache folder outside the clone. Same arguments and exit status as
# ksydump.js; nothing but its JSON goes to stdout.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
oracle_dir="${DHE_KSY_ORACLE_DIR:-$here/../shared/ksy-oracle}"
version=0.11.0

# Node packagers differ: Debian ships npm apart, other builds of nodejs bring their own.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  if command -v node >/dev/null; then "$here/scripts/deps.sh" npm >&2; else "$here/scripts/deps.sh" nodejs npm >&2; fi
fi

cache="${DHE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dorvane-hex-editor}"
prefix="$cache/ksy-oracle-node-$version"
if [ ! -f "$prefix/.complete" ] &&
  ! "$here/scripts/seed_cache.sh" "$cache" "$(basename "$prefix")" node_modules/kaitai-struct-compiler/package.json; then
  echo "installing the reference Kaitai Struct toolchain once (into $prefix)" >&2
  rm -rf "$prefix"
  mkdir -p "$prefix"
  # A package.json of our own keeps npm from walking up into some other project's.
  echo '{"name": "ksy-oracle-cache", "private": true}' >"$prefix/package.json"
  npm install --prefix "$prefix" --no-audit --no-fund --loglevel=error \
    "kaitai-struct-compiler@$version" "kaitai-struct@$version" "js-yaml@4" >&2
  touch "$prefix/.complete"
fi

NODE_PATH="$prefix/node_modules" exec node "$oracle_dir/ksydump.js" "$@"
