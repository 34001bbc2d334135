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

start_program '2024-09-11 10:00:00'
expect_selected 2024-09-11
focus_window

# ---- the picker closed while the window is inactive leaves no control focused
# A click on the picker's arrow (the right end of the footer's date field) opens it and
# focuses the field. Once the program has taken in that another window was activated (see
# "The keyboard focus" in lib.sh), the picker closes by itself, in a window it counts inactive.
click_at $((CLIENT_W - 14)) $((CLIENT_H - CLIENT_H / 24))
wait_until 10 "the picker to open" popup_open
focus_window "$OTHER"
wait_until 10 "the picker to close as the program takes in the other window's activation" popup_closed
focus_window
# The Right arrow moves the date whether a button has the focus or not; Return then clicks
# the Today button if it had taken the focus (back to the 11th), and otherwise reaches the
# calendar, which stays. A second Right shows that Return has been handled: the 13th, the
# day after the 12th, is selected.
press Right
expect_selected 2024-09-12 10
press Return
press Right
expect_selected 2024-09-13 11
pass "after the picker closed in an inactive window, Return did not click the Today button"

# ---- keypad arrows on the focused tab strip switch pages and leave the date alone
page_active 0 || fail "at first the Calendar tab is not the only one underlined"
press Tab                                  # the first control in the focus chain: the tab strip
wait_until 10 "the tab strip to take the focus" tab_strip_focused 0
press KP_Right
wait_until 10 "the Settings page to be active, its tab alone underlined" page_active 1
press KP_Left
wait_until 10 "the Calendar page to be active again, its tab alone underlined" page_active 0
expect_selected 2024-09-13
pass "keypad Right and Left switched pages on the tab strip without moving the date"

# ---- the agency field: entered on a click, and still entered while its context menu is open
# or the window is inactive.
click_tab 1                                # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1
wait_until 10 "the agency field dimmed" agency_left
click_at $((AGENCY_X + 120)) $((AGENCY_Y + 16))
wait_until 10 "the agency field entered on the click" agency_entered
xdotool mousemove --window "$WIN" $((AGENCY_X + 120)) $((AGENCY_Y + 16)) click 3
wait_until 10 "the field's context menu" popup_open
# Down marks the menu's first item: shown marked, the menu has the keys and the program has
# done (and drawn) all that the menu's opening made it do.
press Down
wait_until 10 "the context menu to mark its first item" popup_item_marked
[[ -n ${SHOT_MENU:-} ]] && "$XPROBE" shot "$(root_window)" "$SHOT_MENU"
agency_entered || fail "the field was left while its context menu was open"
press Escape
wait_until 10 "the context menu to close" popup_closed
# End and Ctrl+Shift+Left select the text's last word ("Dept", at the field's right, away from
# the probed left part): shown selected, the field has the keys again and the closing is done.
press End ctrl+shift+Left
wait_until 10 "the field's last word selected" agency_text_selected
agency_entered || fail "the field was left after its context menu closed"
focus_window "$OTHER"
wait_until 10 "the program to take in the other window's activation (the field's frame loses the focus colour)" \
  agency_shows_no_focus
agency_entered || fail "the field was left when another window was activated"
focus_window
wait_until 10 "the program to take in its window's activation (the field framed in the focus colour)" \
  agency_shows_focus
agency_entered || fail "the field was not entered when the window was activated again"
press Tab                                  # a real move of the focus leaves it
wait_until 10 "the agency field left on Tab" agency_left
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
click_tab 1                                # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1
inode=$(inode_of "$ini")
click_at "$SAVE_X" "$SAVE_Y"
wait_until 10 "the Save to replace the file" file_replaced "$ini" "$inode"
wait_until 10 "the Calendar page to be active after Save" page_active 0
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
  wait_until 10 "the picker to open on Alt+Down" popup_open
  press Left Up "$closing"
  wait_until 10 "the picker to close on $closing" popup_closed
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
