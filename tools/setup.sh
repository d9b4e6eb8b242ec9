#!/usr/bin/env bash
# Installs the Debian packages listed in tools/packages.txt that are missing, and the pinned table-storage emulator. Idempotent and quiet when all is there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | awk 'NF {print $1}')
missing=()
for p in "${wanted[@]}"; do
  # Some Node.js builds carry npm themselves and conflict with Debian's npm package.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The table-storage emulator of the cloud-save tests, pinned, in a folder of the project
# (not global). Quiet when it is there.
azurite_version=3.34.0
azurite_dir="$here/../.tools/azurite"
azurite_bin="$azurite_dir/node_modules/.bin/azurite-table"
if ! [ -x "$azurite_bin" ] || ! grep -q "\"version\": \"$azurite_version\"" "$azurite_dir/node_modules/azurite/package.json" 2>/dev/null; then
  echo "setup: installing azurite $azurite_version into .tools/azurite"
  mkdir -p "$azurite_dir"
  # What npm already holds in its cache it takes without asking the registry again: a fresh
  # checkout on a machine that had one installs in two thirds of the time.
  npm install --prefix "$azurite_dir" --prefer-offline --no-audit --no-fund --loglevel=error --save-exact \
    "azurite@$azurite_version" >/dev/null
fi
