#!/usr/bin/env bash
# Settings through the real window: change the assignment, a switch and the agency, Save,
# and read the file's bytes; a second start reads them back (a Save there rewrites the
# same bytes), and closing the window without Save writes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

start_xvfb
start_program '2024-09-11 10:00:00'
expect_selected 2024-09-11
focus_window
ini="$APP_HOME/Documents/Pelorand/Pelorand.ini"
[[ -d $(dirname "$ini") ]] || fail "the settings folder was not created"
[[ ! -e $ini ]] || fail "a settings file was written before Save"

click_tab 1                                       # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1
click_at "$SWITCH_X" "$PAYDAYS_Y"                 # the "Paydays" switch
wait_until 10 "the Paydays switch to be on" switch_on "$PAYDAYS_Y"
click_at 108 $((AGENCY_Y + 16))                   # the agency field
wait_until 10 "the agency field entered on the click" agency_entered
press ctrl+a
wait_until 10 "the agency's text selected" agency_text_selected
xdotool type --delay 20 'Station 9'
# The selection gone shows that the first typed key has been handled; the list shown after the
# next click shows that the others have been too (the file's bytes below show the text).
wait_until 10 "the typed text in place of the selected one" agency_no_text_selected
click_at "$ASSIGNMENT_X" "$ASSIGNMENT_Y"          # the assignment list
wait_until 10 "the assignment list to open" popup_open
press Down Down Return                            # RDO -> A1 -> A2
wait_until 10 "the assignment list to close" popup_closed
click_at "$SAVE_X" "$SAVE_Y"                      # Save
# The file appears whole (see inode_of), and Save returns to the Calendar page.
wait_until 10 "the settings file to be written" test -s "$ini"
wait_until 10 "the Calendar page to be active after Save" page_active 0

expected=$(printf '\xef\xbb\xbf[Config]\nAgency=Station 9\nRDO=A2\nShowPaydays=1\nShowDebit=0\n\n[Colors]\nAPlt=Red\nBPlt=Blue\nXPlt=Fuchsia\nLdTr=Silver\nBkGr=White\n\n' | od -An -tx1)
actual=$(od -An -tx1 <"$ini")
[[ $actual == "$expected" ]] || fail "the saved file differs:
$(cat -A "$ini")"
pass "Save wrote the expected bytes"
# Save returns to the Calendar page: the selected day's cell shows again.
expect_selected 2024-09-11

# Quit and start again with the same home: the settings are read back, so a Save that
# changes nothing rewrites the very same bytes.
stop_program
saved_copy="$E2E_TMP/saved.ini"
cp "$ini" "$saved_copy"
# This start ends by itself, its window closed below (the others are ended by a signal), so
# under AddressSanitizer its leak check runs.
start_program '2024-09-11 10:00:00' "$APP_HOME"
expect_selected 2024-09-11
focus_window
click_tab 1                                       # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1
inode=$(inode_of "$ini")
click_at "$SAVE_X" "$SAVE_Y"
wait_until 10 "the second Save to replace the file" file_replaced "$ini" "$inode"
wait_until 10 "the Calendar page to be active after the second Save" page_active 0
cmp -s "$ini" "$saved_copy" || fail "the second start did not read the saved settings back:
$(cat -A "$ini")"
pass "a second start read the saved settings back"

# Changes without Save are lost, and closing writes nothing.
click_tab 1                                       # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1
click_at "$SWITCH_X" "$SHOW_RDOS_Y"               # the "Show RDOs" switch
wait_until 10 "the Show RDOs switch to be on" switch_on "$SHOW_RDOS_Y"
before=$(od -An -tx1 <"$ini")
inode=$(inode_of "$ini")
"$XPROBE" close "$WIN" || fail "the window does not take a window manager's close message"
wait_until 10 "the program to end on the window's closing" process_ended "$APP_PID"
[[ $(od -An -tx1 <"$ini") == "$before" && $(inode_of "$ini") == "$inode" ]] ||
  fail "closing the window changed the settings file"
pass "closing without Save left the file alone"
