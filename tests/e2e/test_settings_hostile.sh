#!/usr/bin/env bash
# Save in the real window when something other than a regular file has been put at the
# settings path: a FIFO (Save must not hang the window) and, for root, a link to a device
# node. Each time the error dialog shows, the window keeps running, and the thing at the
# path is left exactly as it was. Then a file of mode 0400 keeps its mode through a Save.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

state_of() { stat -c '%F %a %s %t:%T %i %Y' "$1"; }

start_xvfb
start_program '2024-09-11 10:00:00'
focus_window
ini="$APP_HOME/Documents/Pelorand/Pelorand.ini"
click_tab 1                                       # the "Settings" tab
wait_until 10 "the Settings page to be active" page_active 1

save_must_fail_leaving() {  # description, path whose state must stay
  local what=$1 watched=$2 before after dialog
  before=$(state_of "$watched")
  click_at "$SAVE_X" "$SAVE_Y"                    # Save
  wait_until 20 "the error dialog after Save with $what" dialog_shown
  program_running || fail "the program ended after Save with $what"
  after=$(state_of "$watched")
  [[ $after == "$before" ]] || fail "Save with $what changed it: '$before' became '$after'"
  [[ -z $(find "$(dirname "$ini")" -maxdepth 1 -name '.*' -newer "$E2E_TMP/app.log" -print -quit) ]] ||
    fail "Save with $what left a temporary file"
  dialog=$(dialog_window)
  wait_until 10 "the error dialog to take the keyboard focus" has_focus "$dialog"
  press Return                                    # OK
  wait_until 10 "the error dialog to close" dialog_gone
  page_active 1 || fail "the Settings page is not shown after the failed Save with $what"
  pass "Save with $what showed the error and left it alone"
}

mkfifo "$ini"
save_must_fail_leaving "a FIFO at the path" "$ini"
rm -f "$ini"

if [[ $(id -u) == 0 ]]; then
  mknod "$E2E_TMP/null" c 1 3                     # the numbers of /dev/null
  ln -s "$E2E_TMP/null" "$ini"
  save_must_fail_leaving "a link to a device node" "$E2E_TMP/null"
  [[ -L $ini && -c $E2E_TMP/null ]] || fail "the link or the node changed"
  rm -f "$ini"

  printf '[Config]\nRDO=A2\n' >"$ini"
  chmod 0400 "$ini"
  click_at "$SAVE_X" "$SAVE_Y"                    # Save, from the Settings page still shown
  wait_until 10 "the Save over the read-only file" grep -q '^ShowPaydays=0$' "$ini"
  wait_until 10 "the Calendar page to be active after Save" page_active 0
  [[ $(stat -c '%a' "$ini") == 400 ]] || fail "Save changed the mode to $(stat -c '%a' "$ini")"
  pass "Save kept the file's mode 0400"
else
  log "not root: the device node and the 0400 file are left out"
fi

stop_program
echo "all $CHECKS checks passed"
