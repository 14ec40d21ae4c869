#!/usr/bin/env bash
# The manager's start-up and idle costs under Xvfb, with no adapter:
#   - cold start: from exec to the first painted frame of the main window
#     (the window is mapped and its pixels show the layout's background),
#     the median and the worst of several runs, and the ratio of the median
#     to that of a bare Qt window showing one line of text
#     (bench_bare_window), timed the same way in the same run;
#   - idle CPU: the share of one core the open window uses over a few
#     seconds with nothing happening (no busy timers);
#   - peak memory: the resident high-water mark after start-up and idling.
#
#   bench/manager_startup.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build (a release build is the one to judge).
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-10}"
manager="$build/app/korvex-manager"
bare="$build/bench/bench_bare_window"
idle_seconds=5

for tool in Xvfb xdotool xwd od; do
  command -v "$tool" >/dev/null || { echo "manager_startup: $tool is missing" >&2; exit 1; }
done
for program in "$manager" "$bare"; do
  [ -x "$program" ] || { echo "manager_startup: $program is missing; build it first" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/korvex-bench.XXXXXX")"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x640x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

now_us() { echo $(($(date +%s%N) / 1000)); }

# The 32-bit pixel at (x, y) of a window, as hex, from its xwd dump (a
# big-endian header of 25 words, the colour map, then the rows).
pixel() {
  local wid="$1" x="$2" y="$3" dump="$work/dump.xwd"
  xwd -id "$wid" -silent >"$dump" 2>/dev/null || return 1
  local words
  words=($(od -An -N100 -tu1 -v "$dump" | tr -s ' \n' ' '))
  word() { local i=$(($1 * 4)); echo $(((words[i] << 24) | (words[i + 1] << 16) | (words[i + 2] << 8) | words[i + 3])); }
  local header ncolors bpl bytes
  header=$(word 0)
  bytes=$(($(word 11) / 8))
  bpl=$(word 12)
  ncolors=$(word 19)
  local offset=$((header + ncolors * 12 + y * bpl + x * bytes))
  od -An -j"$offset" -N"$bytes" -tx1 "$dump" | tr -d ' \n'
}

# cold_starts TITLE X Y PROGRAM: runs PROGRAM $runs times and fills
# `starts` with the milliseconds from exec to a painted pixel (X, Y) of its
# window named TITLE; the last run's process stays up as `pid`.
cold_starts() {
  local title="$1" x="$2" y="$3" program="$4"
  starts=()
  for run in $(seq "$runs"); do
    t0=$(now_us)
    "$program" >/dev/null 2>&1 &
    pid=$!
    painted=""
    for _ in $(seq 2000); do
      wid="$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -n1)"
      if [ -n "$wid" ]; then
        p="$(pixel "$wid" "$x" "$y")"
        if [ -n "$p" ] && [ -n "${p//0/}" ]; then painted=1; break; fi
      fi
    done
    t1=$(now_us)
    if [ -z "$painted" ]; then
      echo "manager_startup: $title, run $run: no painted window" >&2
      kill "$pid" 2>/dev/null
      exit 1
    fi
    starts+=($(((t1 - t0) / 1000)))
    if [ "$run" -lt "$runs" ]; then
      kill "$pid"
      wait "$pid" 2>/dev/null
    fi
  done
}

median_of() { printf '%s\n' "$@" | sort -n | sed -n "$((($# / 2) + 1))p"; }

cold_starts "Bare Qt Window" 400 250 "$bare"
bare_starts=("${starts[@]}")
bare_median=$(median_of "${bare_starts[@]}")
kill "$pid"
wait "$pid" 2>/dev/null

# The middle of the manager's window bottom: the background picture, never black.
cold_starts "Korvex Manager" 400 470 "$manager"
sorted=($(printf '%s\n' "${starts[@]}" | sort -n))
median=$(median_of "${starts[@]}")
worst=${sorted[$((runs - 1))]}

# Idle: the last run's window stays open.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
c0=$(ticks)
sleep "$idle_seconds"
c1=$(ticks)
idle_pct=$(awk -v d=$((c1 - c0)) -v hz="$hz" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null

echo "cold start to first painted frame: median ${median} ms, worst ${worst} ms over ${runs} runs (${starts[*]})"
ratio=$(awk -v m="$median" -v b="$bare_median" 'BEGIN { printf "%.2f", (b > 0 ? m / b : 0) }')
echo "bare Qt window: median ${bare_median} ms (${bare_starts[*]}); manager / bare: ${ratio}x"
echo "idle CPU with the window open and no adapter: ${idle_pct}% of one core over ${idle_seconds} s"
echo "peak resident memory: $((peak_kb / 1024)) MB (${peak_kb} kB)"
