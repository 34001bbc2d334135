#!/usr/bin/env bash
# Start-up of the real program: with an empty home folder its window, titled "Pelorand®",
# maps with a 350 x 640 client area on the Calendar page, today's cell filled in the colour
# of the platoon on duty, and the settings folder made but no settings file written; with the
# X server there but its Qt platform plugin unable to load, a report that says so.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_xvfb

# ---- the window
start_program '2024-09-11 10:00:00'
title=$(xdotool getwindowname "$WIN")
[[ $title == "$APP_TITLE" ]] || fail "window title is '$title', expected '$APP_TITLE'"
pass "window titled $APP_TITLE"

info=$(xwininfo -id "$WIN")
width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
state=$(awk -F': *' '/Map State:/ {print $2}' <<<"$info")
[[ $width == 350 && $height == 640 ]] || fail "client area is ${width}x${height}, expected 350x640"
[[ $state == IsViewable ]] || fail "window map state is $state"
read -r pw ph pstate < <("$XPROBE" size "$WIN")
[[ "$pw $ph $pstate" == "350 640 viewable" ]] || fail "xprobe sees '$pw $ph $pstate'"
pass "client area 350x640, mapped"

# ---- the Calendar page: today's cell filled, no other cell, the legend in the last two cells
expect_selected 2024-09-11
expect_only_filled "$(cell_of 2024-09-11)"
read -r l t r b < <(cell_rect 40)
reds=$("$XPROBE" count "$WIN" "$l" "$t" $((r - l)) $((b - t)) FF0000)
read -r l t r b < <(cell_rect 41)
blues=$("$XPROBE" count "$WIN" "$l" "$t" $((r - l)) $((b - t)) 0000FF)
((reds > 30 && blues > 30)) || fail "legend letters not drawn in red and blue ($reds red, $blues blue pixels)"
pass "legend A in red and B in blue"

# ---- files: the settings folder is made at start, the file only by Save
[[ -d $APP_HOME/Documents/Pelorand ]] || fail "settings folder $APP_HOME/Documents/Pelorand was not made"
[[ ! -e $APP_HOME/Documents/Pelorand/Pelorand.ini ]] || fail "a settings file was written at start"
pass "settings folder made, no settings file"
program_running || fail "the program ended by itself"
stop_program

# ---- today's cell on other days: its platoon's colour, the bound when the clock is outside the range
# pinned moment        | selected date
while read -r pinned selected; do
  start_program "$pinned 09:30:00"
  expect_selected "$selected"
  expect_only_filled "$(cell_of "$selected")"
  stop_program
done <<'TABLE'
2024-09-13 2024-09-13
2025-02-28 2025-02-28
2024-12-01 2024-12-01
2011-06-15 2011-06-15
2061-03-01 2060-12-31
TABLE

# ---- a healthy X server, but the xcb platform plugin cannot be loaded: a stub of a library it
# needs (libxcb-icccm.so.4, without its functions) comes first on the library path. The report
# says that the plugin could not be loaded and passes on Qt's reason; it does not send the user
# to the X server. Status 1 as after any failed start: no abort, no core file.
stub_dir=$E2E_TMP/stub
mkdir -p "$stub_dir"
command -v cc >/dev/null || fail "no C compiler (cc) to build the stub library"
echo 'int pelorand_stub;' >"$stub_dir/stub.c"
cc -shared -fPIC -Wl,-soname,libxcb-icccm.so.4 -o "$stub_dir/libxcb-icccm.so.4" "$stub_dir/stub.c" ||
  fail "could not build the stub library"
xwininfo -root >/dev/null || fail "the X server $DISPLAY does not answer"
plugin_line='Pelorand: the window system could not be started: the Qt platform plugin could not be loaded'
qt_line='  qt.qpa.plugin: Could not load the Qt platform plugin "xcb" in "" even though it was found.'
trim() { local t=${1#"${1%%[![:space:]]*}"}; echo "${t%"${t##*[![:space:]]}"}"; }
# QT_DEBUG_PLUGINS | our line goes on with          | Qt's reason also carries
while IFS='|' read -r debug ending reason; do
  debug=$(trim "$debug") ending=$(trim "$ending") reason=$(trim "$reason")
  run_dir=$(mktemp -d "$E2E_TMP/run.XXXXXX")  # the program's working folder: a core file would land here
  status=0
  (
    cd "$run_dir"
    ulimit -c unlimited 2>/dev/null || true
    exec env -u LC_ALL -u XDG_CONFIG_HOME -u QT_DEBUG_PLUGINS ${debug:+QT_DEBUG_PLUGINS=$debug} \
      HOME="$run_dir" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb LD_LIBRARY_PATH="$stub_dir" \
      timeout 30 "$PELORAND" >"$E2E_TMP/app.log" 2>&1
  ) || status=$?
  what="the plugin failure (QT_DEBUG_PLUGINS=${debug:-unset})"
  [[ $status -eq 1 ]] || fail "$what: status $status, expected 1"
  ! compgen -G "$run_dir/core*" >/dev/null || fail "$what: left a core file"
  ! grep -q 'cannot connect to the X display' "$E2E_TMP/app.log" || fail "$what: blames the X server"
  ! grep -q 'einstall' "$E2E_TMP/app.log" || fail "$what: advises to reinstall"
  line="$plugin_line${ending:+ $ending}"
  grep -qFx "$line" "$E2E_TMP/app.log" || fail "$what: no line '$line'"
  grep -qFx "$qt_line" "$E2E_TMP/app.log" || fail "$what: Qt's message is not passed on"
  [[ -z $reason ]] || grep -qF "$reason" "$E2E_TMP/app.log" || fail "$what: Qt's reason '$reason' is not passed on"
  pass "$what: reported as such, with Qt's reason, status 1, no core file"
done <<'TABLE'
   | (QT_DEBUG_PLUGINS=1 shows why) |
 1 |                                | undefined symbol: xcb_icccm_
TABLE
