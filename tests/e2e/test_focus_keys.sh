#!/usr/bin/env bash
# Focus and keys in the real program: no control keeps the focus after the date picker
# closed while another window was active, the keypad's arrows switch pages on a focused tab
# strip, the agency field stays entered while its context menu is open or the window is
# inactive, an agency longer than 32,767 characters survives a Save unchanged, and the date
# picker takes the keys at every opening.
# Today is pinned to Wednesday 11 September 2024 (cell 10, platoon B).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"
command -v xmessage >/dev/null || { echo "missing tool: xmessage" >&2; exit 2; }

start_xvfb

# Another client's window, to take the keyboard focus away from the program.
xmessage -geometry 200x80+500+100 "another window" >/dev/null 2>&1 &
OTHER_PID=$!
find_other() { OTHER=$(xdotool search --onlyvisible --class xmessage 2>/dev/null | head -n1) && [[ -n $OTHER ]]; }
wait_until 10 "the other window" find_other
focus_other() {
  xdotool windowfocus "$OTHER" >/dev/null 2>&1 || true
  wait_until 5 "the other window to take the keyboard focus" other_has_focus
}
other_has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$OTHER" ]]; }

# A window of the program's other than its main window is showing: a popup (picker, menu).
popup_open() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WIN" | grep -q .; }
popup_closed() { ! popup_open; }

start_program '2024-09-11 10:00:00'
expect_selected 2024-09-11
focus_window

# ---- the picker closed while the window is inactive leaves no control focused
# A click on the picker's arrow (the right end of the footer's date field) opens it and
# focuses the field; activating another window closes it.
click_at $((CLIENT_W - 14)) $((CLIENT_H - CLIENT_H / 24))
wait_until 5 "the picker to open" popup_open
focus_other
sleep 0.5   # the program takes the loss of the focus in after a short delay of its own
xdotool mousemove --window "$OTHER" 50 40 click 1
wait_until 5 "the picker to close" popup_closed
focus_window
# The Right arrow moves the date whether a button has the focus or not; Return then clicks
# the Today button if it had taken the focus, and otherwise reaches the calendar, which stays.
press Right
expect_selected 2024-09-12 10
press Return
sleep 0.5
expect_selected 2024-09-12
pass "after the picker closed in an inactive window, Return did not click the Today button"

# ---- keypad arrows on the focused tab strip switch pages and leave the date alone
# The active tab is underlined in the highlight colour, taken from the Calendar tab at first.
tab_underline() { "$XPROBE" pixel "$WIN" $(((2 * $1 + 1) * CLIENT_W / 8)) 47; }
HIGHLIGHT=$(tab_underline 0)
[[ $(tab_underline 1) != "$HIGHLIGHT" ]] || fail "the Settings tab looks active at first"
tab_active() { [[ $(tab_underline "$1") == "$HIGHLIGHT" ]]; }
press Tab                                  # the first control in the focus chain: the tab strip
press KP_Right
wait_until 5 "the Settings tab to become active" tab_active 1
tab_active 0 && fail "two tabs look active"
press KP_Left
wait_until 5 "the Calendar tab to become active again" tab_active 0
expect_selected 2024-09-12
pass "keypad Right and Left switched pages on the tab strip without moving the date"

# ---- the agency field: entered on a click, and still entered while its context menu is open
# or the window is inactive. Entered, it is opaque with bold black text; left, it is dimmed.
PAGE_TOP=$((49 + 48))
FIELD_X=16 FIELD_Y=$((PAGE_TOP + 136)) FIELD_H=33
# Only the field's left part is probed: the context menu opens over its right part.
black_in_field() { "$XPROBE" count "$WIN" "$FIELD_X" "$FIELD_Y" 90 "$FIELD_H" 000000; }
field_entered() { [[ $(black_in_field) -gt 40 ]]; }
field_left() { [[ $(black_in_field) -eq 0 ]]; }
click_at 131 24                            # the Settings tab
wait_until 5 "the agency field dimmed" field_left
click_at $((FIELD_X + 120)) $((FIELD_Y + 16))
wait_until 5 "the agency field entered on the click" field_entered
xdotool mousemove --window "$WIN" $((FIELD_X + 120)) $((FIELD_Y + 16)) click 3
wait_until 5 "the field's context menu" popup_open
sleep 0.3
[[ -n ${SHOT_MENU:-} ]] && "$XPROBE" shot "$(xwininfo -root | awk '/Window id/ {print $4}')" "$SHOT_MENU"
field_entered || fail "the field was left while its context menu was open"
press Escape
wait_until 5 "the context menu to close" popup_closed
field_entered || fail "the field was left after its context menu closed"
focus_other
sleep 0.3
field_entered || fail "the field was left when another window was activated"
focus_window
sleep 0.3
field_entered || fail "the field was not entered when the window was activated again"
press Tab                                  # a real move of the focus leaves it
wait_until 5 "the agency field left on Tab" field_left
pass "the agency field stays entered through its context menu and the window's deactivation"
stop_program

# ---- an agency longer than Qt's default maximum of 32,767 characters: Save leaves it whole
home=$(mktemp -d "$E2E_TMP/home.XXXXXX")
mkdir -p "$home/Documents/Pelorand"
ini="$home/Documents/Pelorand/Pelorand.ini"
agency=$(awk 'BEGIN { s = ""; while (length(s) < 40000) s = s "Engine 12 Ladder 7 "; print substr(s, 1, 39999) "." }')
printf '[Config]\nAgency=%s\nRDO=B2\n' "$agency" >"$ini"
start_program '2024-09-11 10:00:00' "$home"
expect_selected 2024-09-11
focus_window
click_at 131 24                            # the Settings tab
sleep 0.3
cp "$ini" "$E2E_TMP/before.ini"
touch -d '2000-01-01' "$ini"
click_at 301 $((49 + 24))                  # Save
wait_until 10 "the Save" test "$ini" -nt "$E2E_TMP/before.ini"
[[ $(grep -c '^Agency=' "$ini") -eq 1 ]] || fail "no single agency line after Save"
[[ $(grep '^Agency=' "$ini") == "Agency=$agency" ]] ||
  fail "the agency line changed: $(grep '^Agency=' "$ini" | wc -c) bytes instead of $((7 + ${#agency} + 1))"
pass "a 40,000-character agency is written back unchanged by a Save"

stop_program

# ---- the picker by keys alone, three times in one window: Tab twice reaches its field (the
# tab strip comes first), Alt+Down opens it, Left and Up move its calendar 8 days back, Return
# picks the day and Escape keeps the picker's date. Each closing leaves no control focused.
start_program '2024-09-11 10:00:00'
expect_selected 2024-09-11
focus_window
selected=2024-09-11
picker_round() {
  local closing=$1 expected=$2 previous
  previous=$(cell_of "$selected")
  press Tab Tab alt+Down
  wait_until 5 "the picker to open on Alt+Down" popup_open
  press Left Up "$closing"
  wait_until 5 "the picker to close on $closing" popup_closed
  expect_selected "$expected" "$previous"
  selected=$expected
}
picker_round Return 2024-09-03
picker_round Escape 2024-09-03
picker_round Return 2024-08-26
press Right
expect_selected 2024-08-27 "$(cell_of 2024-08-26)"
pass "the picker took the arrows, Return and Escape at each of three openings; then the arrows moved the date"

end_process "$OTHER_PID"
program_running || fail "the program ended"
