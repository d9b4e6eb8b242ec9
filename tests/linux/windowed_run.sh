#!/usr/bin/env bash
# Runs the game in a window on a private Xvfb display, clicks into it with xdotool once the
# splash is gone, presses Escape, then asks it to quit (SIGTERM, as a desktop would) and
# prints the game's log followed by "exit N".
set -u
game="$1"; work="$2"
# The server picks a free display and writes its number once it takes clients (-displayfd): a
# socket file alone may be a dead server's, or another run's on the same number, and a game
# started on it found no X server. A loaded machine (the sanitizer tests run side by side) can
# take seconds to start the server.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
display=""
for _ in $(seq 300); do
  # read succeeds only once the number's newline is written.
  if read -r number 2>/dev/null <"$work/display"; then
    display=":$number"
    break
  fi
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  cat "$work/xvfb.log"
  echo "Xvfb did not start"
  exit 1
fi
export DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_VIDEO_X11_FORCE_EGL=1
"$game" --size 320x240 --log verbose --documents "$work/docs" --cache "$work/cache" >"$work/game.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "Vimble Yorn" 2>/dev/null | head -1)
  [ -n "$window" ] && grep -q "splash faded" "$work/game.log" && break
  sleep 0.1
done
if [ -n "$window" ]; then
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" 160 120 mousedown 1 mousemove --window "$window" 200 150 mouseup 1
  sleep 0.3
  xdotool key --window "$window" Escape
  sleep 0.3
fi
kill -TERM "$game_pid" 2>/dev/null
wait "$game_pid"
code=$?
cat "$work/game.log"
echo "exit $code"
