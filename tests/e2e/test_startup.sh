#!/usr/bin/env bash
# Start-up of the real program: with an empty home folder its window, titled "Pelorand®",
# maps with a 350 x 640 client area on the Calendar page, today's cell filled in the colour
# of the platoon on duty, and the settings folder made but no settings file written.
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
