#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled content.
# Any arguments go to the game (--headless, --frames N, --screenshot FILE, ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]-} " != *" --headless "* ]]; then
  echo "play: no display here, running headless for 600 frames (screenshot: last-frame.png)"
  args=(--headless --frames 600 --screenshot last-frame.png "${args[@]}")
fi
if [[ " ${args[*]} " == *" --headless "* ]]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec "$root/build/linux/vimble_yorn" "${args[@]}"
