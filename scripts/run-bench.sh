#!/usr/bin/env bash
# Runs the benchmarks of the build folder given as $1 (configured with -DPELORAND_BENCH=ON),
# prints the figures against their goals and fails when a goal is missed. How each is measured:
#
#   a month step,               what a month button or Page Up / Page Down does, on the real
#     properties only           window built offscreen: the date a month on (or back), the
#                               grid dates of its month, RefreshCalendar: the setting of every
#                               control's properties, which the new month changes; no paint.
#                               Twelve months on, then twelve back. Google Benchmark, wall
#                               time, median of 10 repetitions.                    <= 0.1 ms
#   a month step + paint        the same, then repaint() of the whole window: every widget in
#                               it (157) is painted into the backing store at once and handed
#                               to the display. Median of 10.                      <= 2 ms
#   refresh, nothing changed    RefreshCalendar of the month on show, alone and with the paint:
#                               for orientation, no goal.
#   settings read + Save,       a typical settings file read as start-up reads it, then a Save
#     processor time            (reads it again, builds the text, writes and replaces the file):
#                               the thread's CPU clock less what it counted inside fsync and
#                               fdatasync, 300 rounds, median of 10 repetitions.   <= 0.5 ms
#   a Save's syncs              the fsync and fdatasync calls of each Save of the settings
#                               benchmarks: exactly those of one Save, the new file's and its
#                               folder's. A Save that synced more would hide the time of its
#                               extra syncs from the processor time.               = 2
#   a Save, synced, wall        one Save as the user waits for it: the same with the fsync of
#                               the file and of its folder, in a temporary folder on the disk.
#                               Median of 10. Set by the disk more than by the program: it
#                               catches a Save that syncs or writes far more, not 2x slower
#                               code.                                              <= 15 ms
#   30,000 sections (~1 MiB)    the same two on a large file, where a lookup or parse that is
#                               not linear would show: processor time (20 rounds)  <= 100 ms
#                               a Save, synced, wall (as above, the disk's)        <= 80 ms
#   start-up                    exec to window mapped, median ratio               <= 1.25  (vs a minimal Qt window)
#   peak memory                 peak resident set, median ratio                   <= 1.3   (vs a minimal Qt window)
#   10 MiB pasted               the agency field, ctrl+A ctrl+V: the CPU time (process clock) of
#                               the paste, of the 5 s after it, and a Save then (wall). One run.
#                                                                                  <= 0.5 s, 0.25 s, 200 ms
#   soak                        bench_soak, one process for each kind of action a user repeats
#                               (dates, colours, assignments, picker, pages, resizes, saves),
#                               each on the real window offscreen after a warm-up of the same
#                               actions: the growth of the heap in use and of the resident set
#                               over the run.                                      <= 1024 KiB each
#
# The timing goals come from repeated runs (24 of the month step, some 40 of the settings) on
# an 8-core virtual machine, at times shared with builds and tests, whose speed changed from
# minute to minute whether it was busy or not. The medians seen, and the goals above them:
#   a month step 0.031-0.053 ms (0.1), with the paint 0.63-1.27 ms (2), settings processor
#   time 0.12-0.39 ms (0.5), a synced Save 0.6-10 ms (15), the large file 15-65 ms (100) and
#   its synced Save 10-56 ms (80).
# A healthy run meets each goal. Code 2 times slower than a typical run comes to the month
# step's goals and 3 times slower misses them; 3 times slower comes to the settings goal and
# misses the large file's. The synced Saves wait for the disk: their goals catch only far more
# syncing or writing. The processor times follow the machine's speed too: a MISSED one on a
# machine at full load is worth a second run.
#
# ROUNDS (default 10) sets the start-up rounds; each round starts the program and the minimal
# window once (A B A B ...), each in an empty home folder, on one Xvfb server.
# GOAL_SCALE (default 1) multiplies every goal that is an upper bound (not the count of syncs),
# to check this script's verdicts: GOAL_SCALE=0.01 must fail, naming nearly every goal. The
# figures' heading shows a scale other than 1; such a run is no measure against the goals.
#
# The exit status is 0 when every benchmark ran and every goal was met. It is 1 when a goal was
# missed (the last lines name each), a benchmark reported an error (named there too), or a
# benchmark could not run.
set -euo pipefail
build=${1:-build-bench}
rounds=${ROUNDS:-10}
scale=${GOAL_SCALE:-1}
awk -v s="$scale" 'BEGIN { exit !(s ~ /^[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/ && s + 0 > 0) }' ||
  { echo "run-bench: GOAL_SCALE must be a positive number, not '$scale'" >&2; exit 1; }
bench=$build/bench
program=$build/pelorand
soak_kinds="dates colours assignments picker pages resizes saves"

for f in "$bench/bench_refresh" "$bench/bench_settings" "$bench/bench_minimal_window" "$bench/bench_map_probe" \
         "$bench/bench_paste" "$bench/bench_soak" "$program"; do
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
# "met" or "MISSED": value <= goal, or value = the number after "=" of an exact goal; a
# value that is not a number (the benchmark gave none) misses.
verdict() {
  awk -v v="$1" -v g="$2" 'BEGIN {
    if (v !~ /^[-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?$/) { print "MISSED"; exit }
    if (g ~ /^=/) print (v + 0 == substr(g, 2) + 0) ? "met" : "MISSED"
    else print (v + 0 <= g + 0) ? "met" : "MISSED"
  }'
}
# An upper-bound goal times GOAL_SCALE; an exact goal ("=2") as it is.
scaled() { case $1 in =*) echo "$1" ;; *) awk -v g="$1" -v s="$scale" 'BEGIN { printf "%.6g\n", g * s }' ;; esac; }
# 50000 -> 50,000
thousands() { awk -v n="$1" 'BEGIN { s = ""; while (n >= 1000) { s = sprintf(",%03d", n % 1000) s; n = int(n / 1000) } print n s }'; }
# One line of the figures: what, value, goal (empty: none; "=n": exactly n; else an upper
# bound), printed as the figure section. A missed goal is also kept for the last lines; an
# indented line is named there with its group, which the script sets before each group.
group=
figure() {  # what value [goal]
  local what=$1 value=${2:-} goal=${3:-} name shown v
  [ -n "$value" ] || value="(none)"
  if [ -z "$goal" ]; then
    printf '%-40s %14s\n' "$what" "$value" >>"$work/figures"
    return
  fi
  goal=$(scaled "$goal")
  case $goal in =*) shown="= ${goal#=}" ;; *) shown="<= $goal" ;; esac
  v=$(verdict "$value" "$goal")
  printf '%-40s %14s   goal %-11s %s\n' "$what" "$value" "$shown" "$v" >>"$work/figures"
  if [ "$v" = MISSED ]; then
    name=$(sed -E 's/^ +//' <<<"$what")
    [[ $what == " "* ]] && name="$group: $name"
    echo "$name: $value, goal $shown" >>"$work/missed"
  fi
}

# Runs a Google Benchmark binary once (10 repetitions, medians shown) and keeps its JSON. A
# benchmark that reports an error (a check of its own failed) gives no figure; its message is
# kept for the last lines and the run goes on.
gbench() {  # binary name
  "$1" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
       --benchmark_out="$work/$2.json" --benchmark_out_format=json 2>"$work/$2.err" >"$work/$2.txt" ||
    { echo "run-bench: $1 failed" >&2; cat "$work/$2.err" >&2; exit 1; }
  grep -E '_median|^Benchmark|^---' "$work/$2.txt" || true
  if grep -q 'ERROR OCCURRED' "$work/$2.txt"; then
    grep 'ERROR OCCURRED' "$work/$2.txt" | sort -u | sed 's/^/   /'
    grep 'ERROR OCCURRED' "$work/$2.txt" | sort -u |
      sed -E "s/^([^ ]+) +ERROR OCCURRED: '(.*)'\$/$(basename "$1"): \1: \2/" >>"$work/missed"
  fi
}
# The median of one benchmark from that JSON, in milliseconds: the time the benchmark reports
# (its wall time, or for the processor-time benchmarks the time they measured themselves). The
# name may carry Google Benchmark's suffixes ("/iterations:300/manual_time"). Nothing when the
# benchmark gave no median (it reported an error).
median_ms() {  # name benchmark
  awk -v want="$2" '
    /"name":/ { n = $0; sub(/^[^:]*: *"/, "", n); sub(/",?$/, "", n)
                found = (n == want "_median") || (index(n, want "/") == 1 && n ~ /_median$/) }
    found && /"real_time":/ { v = $2; sub(/,$/, "", v) }
    found && /"time_unit":/ { u = $2; gsub(/[",]/, "", u); f = (u == "ns") ? 1e-6 : (u == "us") ? 0.001 : (u == "s") ? 1000 : 1
                              printf "%.4g\n", v * f; exit }
  ' "$work/$1.json"
}
# A counter of one benchmark's median from that JSON, as it is.
median_counter() {  # name benchmark counter
  awk -v want="$2" -v counter="\"$3\":" '
    /"name":/ { n = $0; sub(/^[^:]*: *"/, "", n); sub(/",?$/, "", n)
                found = (n == want "_median") || (index(n, want "/") == 1 && n ~ /_median$/) }
    found && $1 == counter { v = $2; sub(/,$/, "", v); printf "%.6g\n", v; exit }
  ' "$work/$1.json"
}
# The same counter of several benchmarks when they all agree; "differ" when they do not.
same_counter() {  # name counter benchmark...
  local name=$1 counter=$2 all
  shift 2
  all=$(for b in "$@"; do median_counter "$name" "$b" "$counter"; echo; done | sort -u | sed '/^$/d')
  case $(wc -l <<<"$all") in 1) echo "$all" ;; *) echo differ ;; esac
}

scale_note=
[ "$scale" = 1 ] || scale_note="; goals scaled by GOAL_SCALE=$scale, a check of the verdicts, not a measure"
echo "== Benchmarks ($(nproc) cores, $(uname -m); load average $(cut -d' ' -f1-3 /proc/loadavg)$scale_note)"
echo
echo "-- Refresh cycle and settings (Google Benchmark, 10 repetitions, medians)"
gbench "$bench/bench_refresh" refresh
gbench "$bench/bench_settings" settings
figure "a month step, properties only (ms)" "$(median_ms refresh BM_MonthStep)" 0.1
figure "a month step + paint of the window (ms)" "$(median_ms refresh BM_MonthStepAndPaint)" 2
group="refresh, nothing changed"
figure "refresh, nothing changed (ms)" "$(median_ms refresh BM_RefreshUnchanged)"
figure "  + paint of the window (ms)" "$(median_ms refresh BM_RefreshUnchangedAndPaint)"
figure "settings read + Save, processor (ms)" "$(median_ms settings BM_ReadAndSaveCpu)" 0.5
group="typical settings file"
figure "  a Save, synced, wall (ms)" "$(median_ms settings BM_SaveSynced)" 15
figure "30,000 sections: read + Save, proc. (ms)" "$(median_ms settings BM_LargeFileReadAndSaveCpu)" 100
group="30,000 sections"
figure "  a Save, synced, wall (ms)" "$(median_ms settings BM_LargeFileSaveSynced)" 80
figure "each Save: syncs (fsync, fdatasync)" "$(same_counter settings syncs_per_save BM_ReadAndSaveCpu BM_SaveSynced \
  BM_LargeFileReadAndSaveCpu BM_LargeFileSaveSynced)" =2

echo
echo "-- Start-up under Xvfb: $rounds rounds, program (A) and minimal Qt window (B) alternately"
rm -f "$work/display"
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "run-bench: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
(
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
  for _ in $(seq "$rounds"); do
    run_once A "$program"
    run_once B "$bench/bench_minimal_window"
  done
)
kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
printf '   %-24s %s\n' "program map ms:" "$(cut -d' ' -f1 "$work/A" | tr '\n' ' ')"
printf '   %-24s %s\n' "minimal map ms:" "$(cut -d' ' -f1 "$work/B" | tr '\n' ' ')"
printf '   %-24s %s\n' "program peak KiB:" "$(cut -d' ' -f2 "$work/A" | tr '\n' ' ')"
printf '   %-24s %s\n' "minimal peak KiB:" "$(cut -d' ' -f2 "$work/B" | tr '\n' ' ')"
a_ms=$(cut -d' ' -f1 "$work/A" | median); b_ms=$(cut -d' ' -f1 "$work/B" | median)
a_kb=$(cut -d' ' -f2 "$work/A" | median); b_kb=$(cut -d' ' -f2 "$work/B" | median)
group="start-up"
figure "start-up ms, program / minimal" "$a_ms / $b_ms"
figure "  start-up time ratio" "$(awk -v a="$a_ms" -v b="$b_ms" 'BEGIN { printf "%.3f", a / b }')" 1.25
figure "peak KiB, program / minimal" "$a_kb / $b_kb"
figure "  peak memory ratio" "$(awk -v a="$a_kb" -v b="$b_kb" 'BEGIN { printf "%.3f", a / b }')" 1.3

# ---- A paste of 10 MiB into the agency field (the real window offscreen, ctrl+A ctrl+V): the
# CPU time of the paste, the CPU time of the 5 s after it (the field focused, its cursor
# blinking; the program should be idle) and a Save then. One run; the figures are not medians.
echo
echo "-- A paste of 10 MiB into the agency field"
paste=$("$bench/bench_paste" 5 2>"$work/paste.err") ||
  { echo "run-bench: bench_paste failed" >&2; cat "$work/paste.err" >&2; exit 1; }
echo "   $paste"
paste_figure() { sed -E "s/.*(^| )$1=([0-9.]+).*/\2/" <<<"$paste"; }
group="10 MiB pasted"
figure "10 MiB pasted: characters kept" "$(paste_figure length)"
figure "  the paste (CPU s)" "$(paste_figure paste_cpu_s)" 0.5
figure "  the 5 s after it (CPU s)" "$(paste_figure after_cpu_s)" 0.25
figure "  a Save then (ms)" "$(paste_figure save_ms)" 200

# ---- Soak: each kind of repeated action in a process of its own, after its warm-up; the
# growth of the heap in use and of the resident set over the run, each against 1 MiB.
echo
echo "-- Soak: each kind of action a user repeats, on the real window offscreen"
for kind in $soak_kinds; do
  line=$("$bench/bench_soak" --kind="$kind" 2>"$work/soak.err") ||
    { echo "run-bench: bench_soak --kind=$kind failed" >&2; cat "$work/soak.err" >&2; exit 1; }
  echo "   $line"
  soak_figure() { sed -nE "s/.*(^| )$1=(-?[0-9.]+).*/\2/p" <<<"$line"; }
  steps=$(soak_figure steps)
  group="soak, $kind"
  figure "soak, $kind, $(thousands "$steps") steps: heap KiB" \
    "$(awk -v v="$(soak_figure heap_growth_kib)" 'BEGIN { printf "%+.1f", v }')" 1024
  figure "  resident set KiB" "$(awk -v v="$(soak_figure rss_growth_kib)" 'BEGIN { printf "%+.1f", v }')" 1024
done

echo
echo "== Figures against the goals (medians unless said otherwise; load average now $(cut -d' ' -f1-3 /proc/loadavg)$scale_note)"
cat "$work/figures"
echo
if [ -s "$work/missed" ]; then
  echo "== MISSED: $(wc -l <"$work/missed") goal(s)"
  sed 's/^/   /' "$work/missed"
  exit 1
fi
echo "== Every goal met"
