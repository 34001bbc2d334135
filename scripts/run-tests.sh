#!/usr/bin/env bash
# Runs the tests of a build folder.
#   run-tests.sh BUILD                 every test of BUILD
#   run-tests.sh --sanitize BUILD      the same under AddressSanitizer + UndefinedBehaviorSanitizer
#                                      (BUILD configured with -DPELORAND_SANITIZE=ON); fails on any
#                                      report, also one from a process whose status nobody checks;
#                                      E2E=0 leaves the end-to-end scripts out
#   run-tests.sh --fuzz BUILD [SECS]   each fuzz target of BUILD (configured with -DPELORAND_FUZZ=ON)
#                                      for SECS seconds (default 30), side by side; fails on a crash
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

mode=plain
case ${1:-} in
  --sanitize) mode=sanitize; shift ;;
  --fuzz) mode=fuzz; shift ;;
esac
build=${1:-build}
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 QT_FONT_DPI=96

run_fuzz() {
  local seconds=${1:-30}
  local fuzzdir=$build/tests/fuzz
  local out=$build/fuzz-runs
  rm -rf "$out"
  mkdir -p "$out"
  echo "Fuzzing each target for ${seconds}s (run longer: make test-fuzz FUZZ_SECONDS=600)"
  # Allocation stacks of two frames: ASan's fast unwinder walks into Qt's code, built without
  # frame pointers, and takes register contents for frames; each such stack is new and kept,
  # which over long runs fills the memory (about 150 MB a million inputs). Two frames are exact.
  export ASAN_OPTIONS="malloc_context_size=2"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  local pids=() names=() corpora=()
  # name:corpus:dictionary:largest input (the settings target takes whole files and lists of writes)
  for entry in fuzz_settings_file:corpus_settings:settings.dict:65536 fuzz_colour_text:corpus_colour:colour.dict:4096; do
    IFS=: read -r name corpus dict maxlen <<<"$entry"
    [ -x "$fuzzdir/$name" ] || { echo "run-tests: $fuzzdir/$name is missing" >&2; exit 1; }
    mkdir -p "$out/$name.corpus"
    # New inputs go to a scratch folder; the seed corpus in the source stays as it is.
    "$fuzzdir/$name" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="tests/fuzz/$dict" -artifact_prefix="$out/$name-" \
      "$out/$name.corpus" "tests/fuzz/$corpus" >"$out/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
    corpora+=("$corpus")
  done
  local failed=0
  for i in "${!pids[@]}"; do
    local name=${names[$i]}
    if wait "${pids[$i]}"; then
      echo "  $name: $(grep -m1 -oE 'Done [0-9]+ runs in [0-9]+ second' "$out/$name.log" || echo done), no crash"
    else
      failed=1
      echo "  $name: FAILED"
      tail -n 60 "$out/$name.log" | sed 's/^/    /'
      for a in "$out/$name"-*; do
        [ -e "$a" ] && echo "    reproduce: $fuzzdir/$name $a   (once fixed, keep it in tests/fuzz/${corpora[$i]}/)"
      done
    fi
  done
  return $failed
}

case $mode in
  plain)
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
    ;;
  sanitize)
    reports=$(mktemp -d)
    trap 'rm -rf "$reports"' EXIT
    # ASan and LSan reports go to files, so that one from a child process (the program started
    # by an end-to-end script, which is ended by a signal) fails the suite too. UBSan stops the
    # process at its first report (-fno-sanitize-recover=all) and prints it on stderr.
    # verify_asan_link_order=0: the end-to-end scripts start the program with libfaketime, whose
    # preloaded library comes before ASan's runtime; ASan still intercepts what it needs.
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:verify_asan_link_order=0:log_path=$reports/asan:log_exe_name=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
    # E2E=0 leaves the end-to-end scripts out (they take about twice as long under ASan).
    exclude=()
    [ "${E2E:-1}" = 0 ] && exclude=(-E '^e2e_')
    status=0
    ctest --test-dir "$build" --output-on-failure -j "$jobs" "${exclude[@]}" || status=$?
    if compgen -G "$reports/*" >/dev/null; then
      echo "Sanitizer reports:"
      for f in "$reports"/*; do echo "---- $(basename "$f")"; cat "$f"; done
      exit 1
    fi
    exit $status
    ;;
  fuzz)
    run_fuzz "${2:-30}"
    ;;
esac
