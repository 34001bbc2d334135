#!/usr/bin/env bash
# Runs the benchmarks of the build folder given as $1 (configured with -DPELORAND_BENCH=ON)
# and prints the figures against their goals:
#   refresh cycle           RefreshCalendar(CurDate), median          <= 0.5 ms
#   settings                reading the file + a Save, median         <= 1 ms
#   large settings file     the same on 30,000 sections (~1 MiB)      <= 50 ms
#   start-up                exec to window mapped, median ratio       <= 1.25  (vs a minimal Qt window)
#   peak memory             peak resident set, median ratio           <= 1.3   (vs a minimal Qt window)
# ROUNDS (default 10) sets the start-up rounds; each round starts the program and the minimal
# window once (A B A B ...), each in an empty home folder, on one Xvfb server.
# The exit status is 0 when every benchmark ran, whether or not a goal was met.
set -euo pipefail
build=${1:-build-bench}
rounds=${ROUNDS:-10}
bench=$build/bench
program=$build/pelorand

for f in "$bench/bench_refresh" "$bench/bench_settings" "$bench/bench_minimal_window" "$bench/bench_map_probe" "$program"; do
  [ -x "$f" ] || { echo "run-bench: $f is missing (build with -DPELORAND_BENCH=ON)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The median of a column of numbers.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "met" or "MISSED": value <= goal.
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "met" : "MISSED" }'; }

# Runs a Google Benchmark binary once (10 repetitions, medians shown) and keeps its JSON.
gbench() {  # binary name
  "$1" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
       --benchmark_out="$work/$2.json" --benchmark_out_format=json 2>"$work/$2.err" >"$work/$2.txt" ||
    { echo "run-bench: $1 failed" >&2; cat "$work/$2.err" >&2; exit 1; }
  grep -E '_median|^Benchmark|^---' "$work/$2.txt"
}
# The median of one benchmark from that JSON, in microseconds.
median_us() {  # name benchmark
  awk -v want="\"$2_median\"" '
    /"name":/ { found = index($0, want) > 0 }
    found && /"real_time":/ { v = $2; sub(/,$/, "", v) }
    found && /"time_unit":/ { u = $2; gsub(/[",]/, "", u); f = (u == "ns") ? 0.001 : (u == "ms") ? 1000 : (u == "s") ? 1e6 : 1; print v * f; exit }
  ' "$work/$1.json"
}

echo "== Benchmarks ($(nproc) cores, $(uname -m))"
echo
echo "-- Refresh cycle and settings (Google Benchmark, 10 repetitions, medians)"
gbench "$bench/bench_refresh" refresh
gbench "$bench/bench_settings" settings
refresh_us=$(median_us refresh BM_RefreshCalendar)
settings_us=$(median_us settings BM_ReadAndSave)
large_us=$(median_us settings BM_LargeFileReadAndSave)

echo
echo "-- Start-up under Xvfb: $rounds rounds, program (A) and minimal Qt window (B) alternately"
rm -f "$work/display"
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "run-bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_FONT_DPI XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME 2>/dev/null || true

run_once() {  # label program -> appends "ms kb" to $work/label
  local home out
  home=$(mktemp -d "$work/home.XXXXXX")
  mkdir -m 700 "$home/runtime"
  out=$(HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "$bench/bench_map_probe" --settle 300 -- "$2") ||
    { echo "run-bench: $1 failed" >&2; exit 1; }
  rm -rf "$home"
  echo "$out" | sed -E 's/map_ms=([0-9.]+) maxrss_kb=([0-9]+)/\1 \2/' >>"$work/$1"
}

run_once warmup "$program"; run_once warmup "$bench/bench_minimal_window"  # fill the disk cache
for i in $(seq "$rounds"); do
  run_once A "$program"
  run_once B "$bench/bench_minimal_window"
done
printf '   %-24s %s\n' "program map ms:" "$(cut -d' ' -f1 "$work/A" | tr '\n' ' ')"
printf '   %-24s %s\n' "minimal map ms:" "$(cut -d' ' -f1 "$work/B" | tr '\n' ' ')"
printf '   %-24s %s\n' "program peak KiB:" "$(cut -d' ' -f2 "$work/A" | tr '\n' ' ')"
printf '   %-24s %s\n' "minimal peak KiB:" "$(cut -d' ' -f2 "$work/B" | tr '\n' ' ')"
a_ms=$(cut -d' ' -f1 "$work/A" | median); b_ms=$(cut -d' ' -f1 "$work/B" | median)
a_kb=$(cut -d' ' -f2 "$work/A" | median); b_kb=$(cut -d' ' -f2 "$work/B" | median)
time_ratio=$(awk -v a="$a_ms" -v b="$b_ms" 'BEGIN { printf "%.3f", a / b }')
mem_ratio=$(awk -v a="$a_kb" -v b="$b_kb" 'BEGIN { printf "%.3f", a / b }')

refresh_ms=$(awk -v u="$refresh_us" 'BEGIN { printf "%.4f", u / 1000 }')
settings_ms=$(awk -v u="$settings_us" 'BEGIN { printf "%.4f", u / 1000 }')
large_ms=$(awk -v u="$large_us" 'BEGIN { printf "%.2f", u / 1000 }')
echo
echo "== Figures against the goals (medians)"
printf '%-34s %12s   goal %-8s %s\n' "refresh cycle (ms)" "$refresh_ms" "<= 0.5" "$(verdict "$refresh_ms" 0.5)"
printf '%-34s %12s   goal %-8s %s\n' "settings read + Save (ms)" "$settings_ms" "<= 1" "$(verdict "$settings_ms" 1)"
printf '%-34s %12s   goal %-8s %s\n' "  30,000 sections, ~1 MiB (ms)" "$large_ms" "<= 50" "$(verdict "$large_ms" 50)"
printf '%-34s %12s   goal %-8s %s\n' "start-up ms, program / minimal" "$a_ms / $b_ms" "" ""
printf '%-34s %12s   goal %-8s %s\n' "  start-up time ratio" "$time_ratio" "<= 1.25" "$(verdict "$time_ratio" 1.25)"
printf '%-34s %12s   goal %-8s %s\n' "peak KiB, program / minimal" "$a_kb / $b_kb" "" ""
printf '%-34s %12s   goal %-8s %s\n' "  peak memory ratio" "$mem_ratio" "<= 1.3" "$(verdict "$mem_ratio" 1.3)"

# ---- A paste of 10 MiB into the agency field (the real window offscreen, ctrl+A ctrl+V): the
# CPU time of the paste, the CPU time of the 5 s after it (the field focused, its cursor
# blinking; the program should be idle) and a Save then. One run; the figures are not medians.
[ -x "$bench/bench_paste" ] || { echo "run-bench: $bench/bench_paste is missing" >&2; exit 1; }
paste=$("$bench/bench_paste" 5 2>"$work/paste.err") ||
  { echo "run-bench: bench_paste failed" >&2; cat "$work/paste.err" >&2; exit 1; }
paste_figure() { sed -E "s/.*(^| )$1=([0-9.]+).*/\2/" <<<"$paste"; }
printf '%-34s %12s   goal %-8s %s\n' "10 MiB pasted: characters kept" "$(paste_figure length)" "" ""
printf '%-34s %12s   goal %-8s %s\n' "  the paste (CPU s)" "$(paste_figure paste_cpu_s)" "<= 0.5" \
  "$(verdict "$(paste_figure paste_cpu_s)" 0.5)"
printf '%-34s %12s   goal %-8s %s\n' "  the 5 s after it (CPU s)" "$(paste_figure after_cpu_s)" "<= 0.25" \
  "$(verdict "$(paste_figure after_cpu_s)" 0.25)"
printf '%-34s %12s   goal %-8s %s\n' "  a Save then (ms)" "$(paste_figure save_ms)" "<= 200" \
  "$(verdict "$(paste_figure save_ms)" 200)"

# Soak: 50,000 key presses and clicks on the real window (offscreen, with the paints they lead
# to) after 5,000 of warm-up; the growth of the heap in use and of the resident set over the
# 50,000, each against its goal of 1 MiB.
[ -x "$bench/bench_soak" ] || { echo "run-bench: $bench/bench_soak is missing (build with -DPELORAND_BENCH=ON)" >&2; exit 1; }
soak=$("$bench/bench_soak" --warmup=5000 --steps=50000 2>"$work/soak.err") ||
  { echo "run-bench: bench_soak failed" >&2; cat "$work/soak.err" >&2; exit 1; }
soak_heap=$(echo "$soak" | sed -nE 's/.*heap_growth_kib=(-?[0-9.]+).*/\1/p')
soak_rss=$(echo "$soak" | sed -nE 's/.*rss_growth_kib=(-?[0-9.]+).*/\1/p')
growth() { awk -v v="$1" 'BEGIN { printf "%+.1f", v }'; }
printf '%-34s %12s   goal %-8s %s\n' "soak, 50,000 steps: heap KiB" "$(growth "$soak_heap")" "<= +1024" "$(verdict "$soak_heap" 1024)"
printf '%-34s %12s   goal %-8s %s\n' "  resident set KiB" "$(growth "$soak_rss")" "<= +1024" "$(verdict "$soak_rss" 1024)"
