#!/usr/bin/env bash
# The demo's own CPU time in the real window, and the X server's beside it, under Xvfb: each demo
# given is run in turn, in open space and in the arena at 800 x 600, and in open space at
# 3840 x 2160 at scale 3 and at scale 1, and the CPU time (user + system, from /proc/PID/stat) of
# the demo and of its X server over SECONDS is printed as a share of one core. With --repeat N
# every measurement is made N times, the demos taking turns, and the median is printed too.
#
#   bench/window_cpu.sh [--seconds S] [--repeat N] DEMO...
#
# Each demo runs in the build folder of this script's checkout (build/), where its bitmaps are.
# "In the arena": the worm runs straight on from its start for 7 s, into the arena's inner square,
# then one press of Right held for 0.14 s sets a turn rate of about 0.01 rad a frame: it circles
# there, and every frame shows the square's outline, a diagonal and the picture.
set -euo pipefail

seconds=20
repeat=1
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: bench/window_cpu.sh [--seconds S] [--repeat N] DEMO..." >&2
  exit 2
fi
assets="$(cd "$(dirname "$0")/.." && pwd)/build"
display=":$((90 + RANDOM % 100))"
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One measurement: prints "demo% xserver%".
measure() {
  local demo=$1 size=$2 scale=$3 place=$4
  Xvfb "$display" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
  local server=$!
  for _ in $(seq 100); do DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  (cd "$assets" && DISPLAY=$display exec "$demo" --size "$size" --scale "$scale" >/dev/null 2>&1) &
  local program=$!
  DISPLAY=$display xdotool search --sync --name "Quorvane 3" >/dev/null
  if [ "$place" = arena ]; then
    sleep 7
    DISPLAY=$display xdotool keydown Right
    sleep 0.14
    DISPLAY=$display xdotool keyup Right
  fi
  sleep 1
  local demo_start server_start demo_end server_end
  demo_start=$(cpu_ticks "$program")
  server_start=$(cpu_ticks "$server")
  sleep "$seconds"
  demo_end=$(cpu_ticks "$program")
  server_end=$(cpu_ticks "$server")
  kill "$program"
  wait "$program" 2>/dev/null || true
  kill "$server"
  wait "$server" 2>/dev/null || true
  awk -v d=$((demo_end - demo_start)) -v x=$((server_end - server_start)) -v t="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.2f %.2f\n", 100 * d / (t * s), 100 * x / (t * s) }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

results=$(mktemp)
trap 'rm -f "$results"' EXIT
cases=("800x600 1 open" "800x600 1 arena" "3840x2160 3 open" "3840x2160 1 open")
for round in $(seq "$repeat"); do
  for entry in "${cases[@]}"; do
    for demo in "$@"; do
      # shellcheck disable=SC2086
      read -r demo_cpu server_cpu < <(measure "$demo" $entry)
      echo "$round | $entry | $demo | demo $demo_cpu% | X server $server_cpu%"
      echo "$entry|$demo|$demo_cpu|$server_cpu" >>"$results"
    done
  done
done
echo "medians of $repeat:"
for entry in "${cases[@]}"; do
  for demo in "$@"; do
    demo_median=$(grep -F "$entry|$demo|" "$results" | cut -d'|' -f3 | median)
    server_median=$(grep -F "$entry|$demo|" "$results" | cut -d'|' -f4 | median)
    echo "$entry | $demo | demo $demo_median% | X server $server_median%"
  done
done
