#!/usr/bin/env bash
# Unpacks a seed of a cache folder when the folder is missing: a machine set up beside a folder
# of archives (../shared/cache next to the clone, or DHE_SEED_DIR) starts with what the build
# scripts would otherwise spend half an hour making. Usage: seed_cache.sh CACHE NAME CHECK
# unpacks NAME.tar.xz into CACHE when CACHE/NAME is not complete, keeps it only when the file
# CHECK (relative to CACHE/NAME) is there, and marks it complete. An archive is named after the
# folder it holds, and a script whose way of building changes names a new folder, so a stale
# archive is never found. Succeeds when the folder is complete afterwards.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="$1" name="$2" check="$3"
prefix="$cache/$name"
[ -f "$prefix/.complete" ] && exit 0
seeds="${DHE_SEED_DIR:-$here/../shared/cache}"
archive="$seeds/$name.tar.xz"
[ -f "$archive" ] || exit 1
echo "unpacking $archive into $cache" >&2
mkdir -p "$cache"
rm -rf "$prefix" "$prefix.seed"
mkdir -p "$prefix.seed"
if ! tar -xJf "$archive" -C "$prefix.seed" || [ ! -f "$prefix.seed/$name/$check" ]; then
  echo "$archive does not hold $name/$check: building instead" >&2
  rm -rf "$prefix.seed"
  exit 1
fi
mv "$prefix.seed/$name" "$prefix"
rm -rf "$prefix.seed"
touch "$prefix/.complete"
