#!/usr/bin/env bash
# Navigation in the real program, by real key presses and clicks: the filled cell follows
# the selected date. Today is pinned to Wednesday 11 September 2024 (cell 10, platoon B).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_xvfb
start_program '2024-09-11 10:00:00'
expect_selected 2024-09-11
focus_window

selected=2024-09-11
# step: what to do, then the date that is selected afterwards; each step waits until that
# date's cell is filled and the one selected before is white again.
#   key NAME        a key press (xdotool key name)
#   day YYYY-MM-DD  a click in the cell of that date (of the month shown)
#   cell N          a click in cell N
#   at X Y          a click at a point of the window (the month buttons, the Today button)
step() {
  local action=$1 arg=$2 expected=$3 previous
  previous=$(cell_of "$selected")
  case $action in
    key) press "$arg" ;;
    day) read -r x y < <(cell_centre "$(cell_of "$arg")") && click_at "$x" "$y" ;;
    cell) read -r x y < <(cell_centre "$arg") && click_at "$x" "$y" ;;
    at) read -r x y <<<"$arg" && click_at "$x" "$y" ;;
  esac
  log "$action $arg"
  expect_selected "$expected" "$previous"
  selected=$expected
}

step key Right 2024-09-12
step key Left 2024-09-11
step key Down 2024-09-18
step key Up 2024-09-11
step key Page_Down 2024-10-11
step key Page_Up 2024-09-11
step key shift+Right 2024-09-12
step day 2024-09-21 2024-09-21
# A click on a day of the next month changes nothing. It shows nothing either, so the Right
# arrow sent after it proves that it has been handled (see "Waiting" in lib.sh): the 22nd, the
# day after the 21st, is selected.
click_at $(cell_centre 30)
step key Right 2024-09-22
# The remembered date is the 22nd (the last arrow); Home goes to today, End back to the 22nd.
step key Home 2024-09-11
step key End 2024-09-22
# Clicks on the month bar's next button (its right end) and on the footer's Today button (its left end).
step at "$((CLIENT_W - 25)) $((49 + CLIENT_H / 16 + CLIENT_H / 20))" 2024-10-22
step at "$((CLIENT_W - 25)) $((49 + CLIENT_H / 16 + CLIENT_H / 20))" 2024-11-22
step at "25 $((CLIENT_H - CLIENT_H / 24))" 2024-09-11
# With a button focused by the click, the arrows still reach the calendar.
step key Right 2024-09-12
expect_only_filled "$(cell_of 2024-09-12)"
program_running || fail "the program ended"
