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

# The Settings page: below the 49-high tab strip, its 48-high title bar, then the page's controls.
PAGE_TOP=$((49 + 48))
click_at 131 24                                   # the "Settings" tab
sleep 0.3
click_at 172 $((PAGE_TOP + 56 + 13))              # the "Paydays" switch
click_at 108 $((PAGE_TOP + 136 + 16))             # the agency field
press ctrl+a
xdotool type --delay 20 'Station 9'
click_at 190 $((PAGE_TOP + 12 + 16))              # the assignment list opens
sleep 0.5
press Down Down Return                            # RDO -> A1 -> A2
sleep 0.3
click_at 301 $((49 + 24))                         # Save
wait_until 10 "the settings file to be written" test -s "$ini"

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
start_program '2024-09-11 10:00:00' "$APP_HOME"
expect_selected 2024-09-11
focus_window
click_at 131 24
sleep 0.3
touch -d '2000-01-01' "$ini"
click_at 301 $((49 + 24))
wait_until 10 "the second Save" test "$ini" -nt "$saved_copy"
cmp -s "$ini" "$saved_copy" || fail "the second start did not read the saved settings back:
$(cat -A "$ini")"
pass "a second start read the saved settings back"

# Changes without Save are lost, and closing writes nothing.
click_at 131 24
sleep 0.3
click_at 172 $((PAGE_TOP + 96 + 13))              # the "Show RDOs" switch
before=$(od -An -tx1 <"$ini")
xdotool windowclose "$WIN" 2>/dev/null || xdotool key --window "$WIN" ctrl+q || true
for _ in $(seq 1 50); do program_running || break; sleep 0.1; done
[[ $(od -An -tx1 <"$ini") == "$before" ]] || fail "closing the window changed the settings file"
pass "closing without Save left the file alone"
