#!/usr/bin/env bash
# The manager on Wayland: a headless Weston, a virtual adapter that needs no
# upgrade, and the manager on Qt's Wayland platform. Weston's own screenshot
# must show the Home page (its Save and New buttons where the layout puts
# them), which the manager reaches once it has read the adapter's library.
# Usage: wayland_test.sh KORVEX_MANAGER KORVEX_SIM
# Exits 77 (skipped) when Weston or Qt's Wayland plugin is missing or Weston
# cannot start here.
set -uo pipefail
manager=$1 sim=$2

skip() { echo "SKIPPED: $*"; exit 77; }
for tool in weston weston-screenshooter convert; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing; scripts/install-deps installs it"
done
ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
  skip "Qt's Wayland platform plugin (qt6-wayland) is missing"

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
mkdir -p "$work/home" "$work/shots"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
unset DISPLAY
fail() {
  echo "FAIL: $*"
  for log in weston sim manager; do echo "--- $log:"; tail -n 20 "$work/$log.log"; done
  exit 1
}

# --debug lets weston-screenshooter take the screen.
socket=korvex-wayland-test
weston --backend=headless-backend.so --use-pixman --width=1024 --height=640 --socket="$socket" --idle-time=0 \
  --debug >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { tail -n 5 "$work/weston.log"; skip "weston cannot start a headless compositor here"; }
export WAYLAND_DISPLAY=$socket

"$sim" --boot 2.0.1 >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q 'plugged in' "$work/sim.log" && break; sleep 0.1; done
grep -q 'plugged in' "$work/sim.log" || fail "korvex-sim did not come up"

QT_QPA_PLATFORM=wayland "$manager" >"$work/manager.log" 2>&1 &
manager_pid=$!
pids+=($manager_pid)

# Grey level (0..100) of a point of the shot.
grey() { convert "$1" -format "%[fx:int(100*p{$2,$3}.intensity)]" info:; }
blue() { convert "$1" -format "%[fx:int(100*(p{$2,$3}.b-p{$2,$3}.r))]" info:; }

for _ in $(seq 60); do
  kill -0 "$manager_pid" 2>/dev/null || fail "the manager ended on Wayland"
  sleep 0.5
  rm -f "$work/shots"/*.png
  (cd "$work/shots" && weston-screenshooter >/dev/null 2>&1)
  shot=$(ls "$work/shots"/*.png 2>/dev/null | head -n1)
  [ -n "$shot" ] || continue
  # The window: the dark area below the desktop's panel.
  geometry=$(convert "$shot" -crop 1024x600+0+40 +repage -colorspace gray -threshold 12% -negate -trim \
    -format '%w %h %X %Y' info: 2>/dev/null) || continue
  read -r w h x y <<<"${geometry//+/}"
  y=$((y + 40))
  [ "$w" = 800 ] && [ "$h" = 500 ] || continue
  # The Home page: the Save button (light, or grey while nothing is to be
  # saved) at the top right on the dark frame, the blue New
  # button at the bottom left of the list.
  if [ "$(grey "$shot" $((x + 730)) $((y + 61)))" -gt 25 ] && [ "$(blue "$shot" $((x + 250)) $((y + 462)))" -gt 50 ]; then
    cp "$shot" "${KORVEX_SHOT_DIR:-$work}/wayland-home.png" 2>/dev/null
    echo "ok: the Home page rendered on Weston at ${x},${y}"
    exit 0
  fi
done
fail "no Home page in Weston's screenshot (last: ${geometry:-none})"
