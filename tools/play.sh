#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the bundled content.
# Any arguments go to the game (--headless, --frames N, --screenshot FILE, ...).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
# A tree of its own, without the testers' debug codes.
VY_TARGETS=vimble_yorn bash "$root/tools/build.sh" build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVY_DEBUG_CODES=OFF \
  >/dev/null
args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]-} " != *" --headless "* ]]; then
  echo "play: no display here, running headless for 600 frames (screenshot: last-frame.png)"
  args=(--headless --frames 600 --screenshot last-frame.png "${args[@]}")
fi
if [[ " ${args[*]} " == *" --headless "* ]]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
fi
exec "$root/build-play/linux/vimble_yorn" "${args[@]}"
