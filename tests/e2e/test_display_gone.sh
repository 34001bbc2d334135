#!/usr/bin/env bash
# The display going away under the real program: whatever has the keyboard focus (nothing, the
# tab strip, an edit field, a button, a switch) and whatever popup is open (the date picker, the
# assignment list, the colour list), when its X server ends, or its window is killed as xkill
# does, the program prints Qt's line about the broken X11 connection and exits with status 1:
# not ended by a signal, no core file. The settings file is left byte for byte as it was, with no
# temporary file beside it.
# Each case has an X server of its own, ended by its process id. Today is pinned to Wednesday
# 11 September 2024.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh" "$@"

# ---- core files
# A crash shows first by the status (a signal makes it 128 + the signal's number). A core file
# is looked for too where the kernel writes it into the crashed program's working folder (a
# core_pattern with no '|' and no '/'): each program runs in an empty folder of its own, which
# must stay empty. A pattern that pipes to a handler (systemd-coredump, apport) or names another
# folder leaves the status alone to tell.
ulimit -c unlimited 2>/dev/null || ulimit -c "$(ulimit -H -c)" 2>/dev/null || true
core_pattern=$(cat /proc/sys/kernel/core_pattern 2>/dev/null || true)
if [[ $(ulimit -c) != 0 && -n $core_pattern && $core_pattern != '|'* && $core_pattern != */* ]]; then
  CORES_IN_RUN_DIR=1
  log "core files: written into the program's working folder (core_pattern '$core_pattern', ulimit -c $(ulimit -c))"
else
  CORES_IN_RUN_DIR=""
  log "core files: not written into the working folder (core_pattern '$core_pattern', ulimit -c $(ulimit -c)); a crash shows by the status alone"
fi

# ---- the settings file: not in the form Save writes (no byte order mark, keys missing, in
# another order), so a Save, or a rewrite at the end, would change its bytes.
write_settings() {
  mkdir -p "$1/Documents/Pelorand"
  printf '[Config]\nRDO=B3\nAgency=Station 12 Heights\nShowPaydays=1\n' >"$1/Documents/Pelorand/Pelorand.ini"
}

# ---- states that the cases wait for, besides those of lib.sh
# The footer of the Calendar page: the Today button at its left, the date field at its right.
FOOTER_Y=$((CLIENT_H - CLIENT_H / 12))
FOOTER_MIDDLE_Y=$((CLIENT_H - CLIENT_H / 24))
# A push button or an edit field that has the focus is framed in the focus colour (while the
# window is active); a switch in near-black.
today_button_focused() { has_pixels 100 4 $((FOOTER_Y + 2)) 78 $((CLIENT_H / 12 - 4)) "$FOCUS_FRAME"; }
date_field_focused() {
  has_pixels 100 $((CLIENT_W - 100)) $((FOOTER_Y + 2)) 98 $((CLIENT_H / 12 - 4)) "$FOCUS_FRAME" && popup_closed
}
switch_focused() { has_pixels 80 $((SWITCH_X - 24)) $(($1 - 16)) 50 32 202020; }
# The colour button "A" on the Settings page.
A_BUTTON_X=44 A_BUTTON_Y=$((SETTINGS_TOP + 176 + 16))

# ---- the ending of the display
# end_server: the X server is ended (SIGTERM to its process); end_window: the program's client
# connection is killed, as xkill does (the server goes on).
end_server() { kill "$XVFB_PID"; }
end_window() { xdotool windowkill "$WIN"; }

FAILED=()
# case_failed WHAT: records a failed check of a case (the cases go on, the script fails at the end).
case_failed() {
  echo "FAIL - $case_name: $1" >&2
  FAILED+=("$case_name: $1")
}

# run_case PAGE ACTION STATE ENDING: one program on an X server of its own, the page shown, the
# action done and its state awaited, then the display ended; checks how the program ended.
run_case() {
  local page=$1 action=$2 state=$3 ending=$4 home run ini status
  cd "$E2E_TMP"
  start_xvfb
  home=$(mktemp -d "$E2E_TMP/home.XXXXXX")
  run=$(mktemp -d "$E2E_TMP/run.XXXXXX")
  write_settings "$home"
  ini="$home/Documents/Pelorand/Pelorand.ini"
  cp -p "$ini" "$E2E_TMP/settings.before"
  local inode_before listing_before
  inode_before=$(inode_of "$ini")
  listing_before=$(ls -A "$(dirname "$ini")")
  cd "$run"                                 # the program's working folder, where a core would land
  start_program '2024-09-11 10:00:00' "$home"
  cd "$E2E_TMP"
  focus_window
  if ((page != 0)); then
    click_tab "$page"
    wait_until 10 "page $page to be active" page_active "$page"
  fi
  if [[ $action != - ]]; then
    # shellcheck disable=SC2086  # the state is a command and its arguments
    ! $state >/dev/null 2>&1 || fail "$case_name: '$state' holds before '$action'"
    $action
  fi
  # shellcheck disable=SC2086
  wait_until 10 "$case_name: $state" $state

  $ending
  wait_until 20 "$case_name: the program to end after $ending" process_ended "$APP_PID"
  status=0
  wait "$APP_PID" || status=$?
  WIN=""
  if [[ $ending == end_server ]]; then
    unset DISPLAY                           # no pictures of a screen that is gone
  else
    end_process "$XVFB_PID"
  fi
  wait "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""

  local failures=${#FAILED[@]}
  if ((status > 128)); then
    case_failed "ended by signal $(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128))) (status $status), not with status 1"
  elif ((status != 1)); then
    case_failed "exit status $status, expected 1"
  fi
  grep -qF 'The X11 connection broke' "$E2E_TMP/app.log" ||
    case_failed "Qt's line about the broken X11 connection is not on standard error"
  if [[ -n $CORES_IN_RUN_DIR && -n $(ls -A "$run") ]]; then
    case_failed "wrote into its working folder (a core file): $(ls -A "$run" | tr '\n' ' ')"
  fi
  cmp -s "$ini" "$E2E_TMP/settings.before" || case_failed "the settings file changed"
  [[ $(inode_of "$ini") == "$inode_before" ]] || case_failed "the settings file was replaced"
  [[ $(ls -A "$(dirname "$ini")") == "$listing_before" ]] ||
    case_failed "something was left beside the settings file: $(ls -A "$(dirname "$ini")" | tr '\n' ' ')"
  if ((${#FAILED[@]} > failures)); then
    echo "--- program output:" >&2
    sed 's/^/  /' "$E2E_TMP/app.log" >&2
  else
    pass "$case_name: status 1 after Qt's line, no signal, no core file, settings file untouched"
  fi
  stop_program                              # removes what libfaketime left of a crashed program
  rm -rf "$run"
}

# The cases. Page: 0 Calendar, 1 Settings. The action ("-" for none) and the state it leads to
# are commands; the state must not hold before the action. The order of the focus on Tab: on
# the Calendar page the tab strip, the date field, the Today button; on the Settings page the
# tab strip, Back, Save, the colour buttons A, B, Ld / Tr and RDO, the assignment list, then
# the switch "Show RDOs".
trim() { local t=${1#"${1%%[![:space:]]*}"}; echo "${t%"${t##*[![:space:]]}"}"; }
while IFS='|' read -r case_name page action state ending; do
  case_name=$(trim "$case_name") page=$(trim "$page") action=$(trim "$action") state=$(trim "$state") ending=$(trim "$ending")
  run_case "$page" "$action" "$state" "$ending"
done <<TABLE
nothing focused                         | 0 | -                                                 | page_active 0               | end_server
the tab strip focused by Tab            | 0 | press Tab                                         | tab_strip_focused 0         | end_server
the date field focused by a click       | 0 | click_at $((CLIENT_W - 60)) $FOOTER_MIDDLE_Y      | date_field_focused          | end_server
the date picker opened by its arrow     | 0 | click_at $((CLIENT_W - 14)) $FOOTER_MIDDLE_Y      | popup_open                  | end_server
the date picker opened by Alt+Down      | 0 | press Tab Tab alt+Down                            | popup_open                  | end_server
the Today button focused by Tab         | 0 | press Tab Tab Tab                                 | today_button_focused        | end_server
the agency field focused by a click     | 1 | click_at $((AGENCY_X + 120)) $((AGENCY_Y + 16))   | agency_entered              | end_server
the switch Show RDOs focused by Tab     | 1 | press Tab Tab Tab Tab Tab Tab Tab Tab Tab         | switch_focused $SHOW_RDOS_Y | end_server
the assignment list open                | 1 | click_at $ASSIGNMENT_X $ASSIGNMENT_Y              | popup_open                  | end_server
the colour list of button A open        | 1 | click_at $A_BUTTON_X $A_BUTTON_Y                  | popup_open                  | end_server
the agency field focused, window killed | 1 | click_at $((AGENCY_X + 120)) $((AGENCY_Y + 16))   | agency_entered              | end_window
TABLE

if ((${#FAILED[@]})); then
  echo "FAIL - ${#FAILED[@]} failed checks:" >&2
  printf '  %s\n' "${FAILED[@]}" >&2
  exit 1
fi
