#!/usr/bin/env bash
# The editor as a person meets it: the desktop program in a real X window (Xvfb, the xcb platform, as
# on a desktop; not offscreen) on a large source text. Prints the time until the window shows, the
# memory after opening, and for each key the time from the press until the status bar's caret panel
# shows it: the first key after opening, Ctrl+End, typing and arrows at the end, Ctrl+Home and typing
# at the start. Throw-away HOME; ends only the processes it started.
#   bench/editor_window.sh TEXT [KEYS] [APP]        (APP: build/bin/lexiscribe of a release tree)
# Needs xvfb, xdotool and libxtst-dev (installed when missing and run as root).
set -u
text=$(realpath "$1"); keys=${2:-10}; app=${3:-$PWD/build/bin/lexiscribe}
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xdotool >/dev/null || ! command -v Xvfb >/dev/null || [ ! -e /usr/include/X11/extensions/XTest.h ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xvfb xdotool libx11-dev libxtst-dev >/dev/null
fi
t=$(mktemp -d /tmp/editor_window.XXXXXX)
cc -O2 "$here/key_latency.c" -lX11 -lXtst -o "$t/key_latency" || exit 1
mkdir -p "$t/home" "$t/run"; chmod 700 "$t/run"
disp=:$((300 + RANDOM % 200))
Xvfb "$disp" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
cleanup() { kill "${apid:-}" 2>/dev/null; sleep 0.5; kill -9 "${apid:-}" 2>/dev/null; kill "$xpid" 2>/dev/null; rm -rf "$t"; }
trap cleanup EXIT
sleep 1
export DISPLAY=$disp
start=$(date +%s.%N)
HOME=$t/home XDG_CONFIG_HOME=$t/home/.config XDG_STATE_HOME=$t/home/.local/state XDG_RUNTIME_DIR=$t/run \
  QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 "$app" "$text" >"$t/log" 2>&1 & apid=$!
win=""
for _ in $(seq 1 480); do
  win=$(xdotool search --onlyvisible --name "$(basename "$text")" 2>/dev/null | head -1)
  [ -n "$win" ] && break
  sleep 0.05
done
shown=$(date +%s.%N)
if [ -z "$win" ]; then echo "no window"; tail -5 "$t/log"; exit 1; fi
awk -v a="$start" -v b="$shown" 'BEGIN { printf "window with the text after %.2f s\n", b - a }' 
eval "$(xdotool getwindowgeometry --shell "$win")"
py=$((Y + HEIGHT - 22))   # the caret panel of the status bar
probe() { "$t/key_latency" "$X" "$py" 100 20 "$@" | tail -1; }
sleep 0.3
echo "first key after opening: $(probe a 1 0)"
echo "memory after opening: $(awk '/VmHWM/ {printf "peak %.0f MB", $2/1024}' /proc/$apid/status), file $(( $(stat -c %s "$text") / 1048576 )) MB"
sleep 1
echo "Ctrl+End: $(probe End 1 0 Control_L)"; sleep 1
echo "typing at the end: $(probe a "$keys" 200)"
echo "Left: $(probe Left 5 200)"
echo "Up: $(probe Up 5 200)"
echo "Ctrl+Home: $(probe Home 1 0 Control_L)"; sleep 1
echo "typing at the start: $(probe a "$keys" 200)"
