# Shared helpers of the end-to-end scripts: an X server of their own, the real program
# started in an empty home folder with today's date pinned, and probes of its window.
#
# Sourced by tests/e2e/test_*.sh, which are run as:  bash test_x.sh <path-to-pelorand>
# The pixel probe (xprobe, built with the tests) is taken from $XPROBE, else from
# <folder of pelorand>/tests/e2e/xprobe.
#
# Tools: Xvfb, xdotool, xwininfo (x11-utils), libfaketime, GNU date.

set -euo pipefail

PELORAND=${1:-}
if [[ -z $PELORAND || ! -x $PELORAND ]]; then
  echo "usage: bash $0 <path-to-pelorand>" >&2
  exit 2
fi
PELORAND=$(cd "$(dirname "$PELORAND")" && pwd)/$(basename "$PELORAND")
XPROBE=${XPROBE:-$(dirname "$PELORAND")/tests/e2e/xprobe}
if [[ ! -x $XPROBE ]]; then
  echo "the pixel probe is missing: $XPROBE (build the xprobe target, or set XPROBE)" >&2
  exit 2
fi
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done
# Today is pinned by preloading libfaketime into the program. The dynamic loader puts the
# program's own library folder in place of $LIB (lib/x86_64-linux-gnu on Debian's amd64),
# as the faketime command does; $LIBFAKETIME takes another path.
LIBFAKETIME=${LIBFAKETIME:-'/usr/$LIB/faketime/libfaketime.so.1'}
libfaketime_installed() {
  local path
  # shellcheck disable=SC2086  # the unquoted paths are globs
  for path in ${LIBFAKETIME//\$LIB/lib} ${LIBFAKETIME//\$LIB/lib/*} ${LIBFAKETIME//\$LIB/lib64}; do
    [[ -f $path ]] && return 0
  done
  return 1
}
libfaketime_installed || { echo "libfaketime is missing: $LIBFAKETIME (Debian package libfaketime)" >&2; exit 2; }

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/pelorand-e2e.XXXXXX")
XVFB_PID=""
APP_PID=""           # the program, a direct child of this script
WIN=""               # the main window's id
CHECKS=0
APP_TITLE='Pelorand®'
STARTED_PIDS=()      # every process this script started: the X server and each program
# What /dev/shm holds now; the run must leave it so (see check_shm_unchanged).
SHM_BEFORE=$(ls -A /dev/shm 2>/dev/null | sort || true)

# ---------------------------------------------------------------- reporting and cleanup

log() { echo "[$(date +%H:%M:%S)] $*"; }

pass() {
  CHECKS=$((CHECKS + 1))
  echo "ok - $*"
}

# Reports a failure with what the program printed, a picture of its window and one of the
# whole screen (popups and dialogs are windows of their own), then exits.
fail() {
  echo "FAIL - $*" >&2
  local keep="${TMPDIR:-/tmp}/pelorand-e2e-failure-$$"
  if [[ -n $WIN ]] && "$XPROBE" shot "$WIN" "$keep.ppm" 2>/dev/null; then
    echo "window picture kept at $keep.ppm" >&2
  fi
  if [[ -n ${DISPLAY:-} ]] && "$XPROBE" shot "$(root_window)" "$keep-screen.ppm" 2>/dev/null; then
    echo "screen picture kept at $keep-screen.ppm" >&2
  fi
  if [[ -s $E2E_TMP/app.log ]]; then
    echo "--- program output:" >&2
    cat "$E2E_TMP/app.log" >&2
  fi
  exit 1
}

# Ends a process that this script started, by its id, and waits for it (5 s, then SIGKILL).
end_process() {
  local pid=$1
  [[ -n $pid ]] || return 0
  process_ended "$pid" && return 0
  kill "$pid" 2>/dev/null || true
  poll_until 5 process_ended "$pid" || kill -9 "$pid" 2>/dev/null || true
}
process_ended() { ! kill -0 "$1" 2>/dev/null; }

# libfaketime makes a semaphore and a shared-memory segment in /dev/shm for each process
# that loads it, named after the process id (sem.faketime_sem_PID, faketime_shm_PID), and
# removes them when the process exits normally; a process ended by a signal leaves them, and a
# later process that gets the same id fails on them. remove_faketime_entries PID removes the
# two of a process of ours once it has ended and been waited for (unless its id already
# belongs to a new process, whose entries they would be).
remove_faketime_entries() {
  kill -0 "$1" 2>/dev/null && return 0
  rm -f "/dev/shm/sem.faketime_sem_$1" "/dev/shm/faketime_shm_$1"
}

# Entries of /dev/shm that were not there at the start and carry the id of a process this
# script started, once all of them have ended (other runs on the machine make entries of
# their own meanwhile; an id of ours that a live process has taken over is theirs now).
shm_entries_left() {
  local pid ours=()
  for pid in "${STARTED_PIDS[@]}"; do
    kill -0 "$pid" 2>/dev/null || ours+=("$pid")
  done
  ((${#ours[@]})) || return 0
  comm -13 <(echo "$SHM_BEFORE") <(ls -A /dev/shm 2>/dev/null | sort) |
    grep -E "(^|[^0-9])($(IFS='|' && echo "${ours[*]}"))([^0-9]|\$)" || true
}

# The run leaves /dev/shm as it found it: fails the script when a process of ours left
# something there, and removes what it left.
check_shm_unchanged() {
  local left
  left=$(shm_entries_left)
  [[ -z $left ]] && return 0
  echo "FAIL - left in /dev/shm by processes of this script (now removed):" >&2
  sed 's/^/  /' <<<"$left" >&2
  (cd /dev/shm && xargs -d '\n' rm -f -- <<<"$left")
  return 1
}

cleanup() {
  local rc=$?
  stop_program
  end_process "$XVFB_PID"
  wait 2>/dev/null || true
  check_shm_unchanged || { [[ $rc -ne 0 ]] || rc=1; }
  rm -rf "$E2E_TMP"
  if [[ $rc -eq 0 ]]; then
    echo "all $CHECKS checks passed, /dev/shm left as it was"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------- waiting
#
# No script sleeps for a fixed time after a click or a key press: that is too short on a
# loaded machine and time wasted on an idle one. After each action it waits until the
# program shows the state that the next step needs (wait_until: a probe of the window, the
# screen or a file, tried every POLL_INTERVAL within a generous deadline), then checks.
#
# "Nothing happens" is shown the same way. The program takes clicks and keys in the order
# they were sent, so to prove that an input did not act (a key that must not click the
# focused button, a click on a day of another month) a script sends a later input whose
# effect can be seen, and waits for that effect: once it shows, the earlier input has been
# handled, and what it must not have changed is checked (often the later effect itself
# proves it: Return then Right must leave the day after the one selected before Return).

POLL_INTERVAL=0.05

# poll_until SECONDS COMMAND...: runs COMMAND (in this shell, so it may set variables; its
# output goes to $E2E_TMP/probe.out) until it succeeds, and then returns 0; returns 1 when
# it has not succeeded within SECONDS.
poll_until() {
  local seconds=$1
  shift
  # In microseconds: $EPOCHREALTIME has six decimals, after the locale's decimal separator.
  local deadline=$((${EPOCHREALTIME//[!0-9]/} + seconds * 1000000))
  while true; do
    if "$@" >"$E2E_TMP/probe.out" 2>&1; then return 0; fi
    ((${EPOCHREALTIME//[!0-9]/} < deadline)) || return 1
    sleep "$POLL_INTERVAL"
  done
}

# wait_until SECONDS DESCRIPTION COMMAND...: waits until COMMAND succeeds (see poll_until);
# when it has not within SECONDS, fails the test with the description, what the command
# printed at its last try, and the pictures of the window and the screen.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  poll_until "$seconds" "$@" && return 0
  if [[ -s $E2E_TMP/probe.out ]]; then
    echo "--- the last try of '$*' printed:" >&2
    tail -n 5 "$E2E_TMP/probe.out" >&2
  fi
  fail "timed out after ${seconds}s waiting for: $what"
}

# ---------------------------------------------------------------- the X server

# Starts Xvfb on a display that is free (the server picks it; $E2E_DISPLAY, a number, takes that
# display instead, for a machine where other servers are started by number) and exports DISPLAY.
# -noreset: an X server resets itself when its last client goes (here the check that it
# answers), and a program that connects meanwhile may be refused.
start_xvfb() {
  local display=()
  [[ -z ${E2E_DISPLAY:-} ]] || display=(":$E2E_DISPLAY")
  : >"$E2E_TMP/display"
  Xvfb "${display[@]}" -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset 3>"$E2E_TMP/display" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  XVFB_PID=$!
  STARTED_PIDS+=("$XVFB_PID")
  wait_until 15 "Xvfb to report its display" test -s "$E2E_TMP/display"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display" | tr -d '[:space:]')"
  wait_until 10 "the X server $DISPLAY to answer" xwininfo -root
  log "Xvfb on $DISPLAY (pid $XVFB_PID)"
}

# The id of the screen's root window (for a picture of the whole screen).
root_window() { xwininfo -root | awk '/Window id/ {print $4}'; }

# ---------------------------------------------------------------- the program

# start_program 'YYYY-MM-DD HH:MM:SS' [HOME]: starts the program with today pinned to that
# moment, in a new empty home folder (or the given one) ($APP_HOME), and waits for its main
# window ($WIN).
# The clock starts at that moment (in UTC) when the program starts and runs on from it
# (FAKETIME "@..."). NO_FAKE_STAT=1 leaves file times alone: with faked times fontconfig
# would take its cache for stale and rewrite it, which slows down every later start.
start_program() {
  local now=$1 start
  start=$(TZ=UTC date -d "$now" '+@%Y-%m-%d %H:%M:%S') || fail "not a moment: '$now'"
  APP_HOME=${2:-$(mktemp -d "$E2E_TMP/home.XXXXXX")}
  : >"$E2E_TMP/app.log"
  env -u LC_ALL -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
    -u FAKETIME_SHARED \
    HOME="$APP_HOME" TZ=UTC LANG=C.UTF-8 \
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 \
    LD_PRELOAD="${LD_PRELOAD:+$LD_PRELOAD:}$LIBFAKETIME" FAKETIME="$start" NO_FAKE_STAT=1 \
    "$PELORAND" >"$E2E_TMP/app.log" 2>&1 &
  APP_PID=$!
  STARTED_PIDS+=("$APP_PID")
  WIN=""
  wait_until 20 "a window titled $APP_TITLE (or the program's end)" main_window_shown_or_ended
  [[ -n $WIN ]] || fail "the program ended before a window titled $APP_TITLE showed"
  local owner
  owner=$(xdotool getwindowpid "$WIN" 2>/dev/null || true)
  [[ $owner == "$APP_PID" ]] || fail "the window $WIN belongs to process '$owner', not to the program ($APP_PID)"
  grep -q '/libfaketime[^/]*\.so' "/proc/$APP_PID/maps" 2>/dev/null ||
    fail "libfaketime is not loaded into the program ($LIBFAKETIME)"
  log "program pid $APP_PID, window $WIN, today pinned to $now"
}

# Sets WIN to the first shown window titled like the program's main window (start_program
# then checks that it is the program's).
main_window_shown_or_ended() {
  WIN=$(LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "^${APP_TITLE}\$" 2>/dev/null | head -n1 || true)
  [[ -n $WIN ]] || ! program_running
}

# Ends the program (when it still runs) and removes what libfaketime left of it.
stop_program() {
  if [[ -n $APP_PID ]]; then
    end_process "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    remove_faketime_entries "$APP_PID"
  fi
  APP_PID=""
  WIN=""
}

program_running() { [[ -n $APP_PID ]] && kill -0 "$APP_PID" 2>/dev/null; }

# The keyboard focus. The X server moves it at once: has_focus tells which window has it.
# The program takes the loss of it in only a little later: Qt's X11 platform waits a short
# while of its own (a tenth of a second or so, longer on a loaded machine) for a FocusIn that
# would follow, and until then the program counts its window as still active. A script that
# needs the program to have taken the deactivation in waits for its sign in the window: a
# popup it had open (the date picker) closes by itself, and the edit field that has the focus
# no longer draws its frame in the focus colour (edit_shows_focus). Taking the focus back is
# seen at once, and a key sent after it reaches the window.

# focus_window [WINDOW]: gives a window (the main window by default) the keyboard focus, for
# real key presses, and waits until the X server reports it there.
focus_window() {
  local window=${1:-$WIN}
  wait_until 10 "window $window to take the keyboard focus" take_focus "$window"
}
has_focus() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]; }
# Asks for the focus again at each try, in case something took it back meanwhile.
take_focus() { has_focus "$1" || { xdotool windowfocus "$1" && has_focus "$1"; }; }

# press KEY...: real key presses (xdotool key names: Right, Page_Down, Home, ...).
press() { xdotool key --clearmodifiers "$@"; }

# click_at X Y: a real left click at a point of the window.
click_at() {
  xdotool mousemove --window "$WIN" "$1" "$2" click 1
}

# ---------------------------------------------------------------- dates

# Days since 30 December 1899 of a date YYYY-MM-DD.
day_number() {
  local secs
  secs=$(TZ=UTC date -d "$1 12:00:00" +%s)
  echo $(((secs / 86400) + 25569))
}

# The grid cell (0..41) that shows a date while its own month is shown:
# cell 0 is the Sunday on or before the first of the month.
cell_of() {
  local y m d w
  IFS=- read -r y m d <<<"$1"
  w=$(TZ=UTC date -d "$y-$m-01 12:00:00" +%w)
  echo $((w + 10#$d - 1))
}

# The fill colour (RRGGBB) of the selected cell with the default colours: the platoon on duty
# (A red, B blue, a four-day cycle counted from 31 December 2011), silver before 17 January 2012
# (no duty information; the default assignment marks no day off).
selected_fill() {
  local d
  d=$(day_number "$1")
  if ((d < 40925)); then
    echo C0C0C0
    return
  fi
  case $((((d - 40908) % 4 + 4) % 4)) in
    0 | 1) echo FF0000 ;;
    *) echo 0000FF ;;
  esac
}

# ---------------------------------------------------------------- the month grid

# The Calendar page of a 350 x 640 client area: the page starts below the tab strip (49),
# then the title bar (1/16 of the client height), the month bar (1/10) and the day-name row
# (1/16); the footer (1/12) closes the page. The grid fills the rest: 7 columns, 6 rows.
CLIENT_W=350
CLIENT_H=640

# cell_rect N: prints "LEFT TOP RIGHT BOTTOM" of cell N, whole pixels inside the cell.
cell_rect() {
  awk -v n="$1" -v W="$CLIENT_W" -v H="$CLIENT_H" 'BEGIN {
    top = 49 + H / 16 + H / 10 + H / 16
    gridH = H - top - H / 12
    cw = (W - 0.1) / 7
    rh = (gridH - 0.1) / 6
    col = n % 7; row = int(n / 7)
    l = col * cw; t = top + row * rh
    printf "%d %d %d %d\n", int(l) + 1, int(t) + 1, int(l + cw), int(t + rh)
  }'
}

# cell_centre N: prints "X Y" of the middle of cell N.
cell_centre() {
  local l t r b
  read -r l t r b < <(cell_rect "$1")
  echo "$(((l + r) / 2)) $(((t + b) / 2))"
}

# cell_fill_is N RRGGBB: true when two patches near the corners of cell N, where the day
# number never reaches, are entirely of that colour.
cell_fill_is() {
  local n=$1 colour=$2 l t r b
  read -r l t r b < <(cell_rect "$n")
  local pw=8 ph=6
  [[ $("$XPROBE" count "$WIN" $((l + 4)) $((t + 4)) $pw $ph "$colour") -eq $((pw * ph)) ]] &&
    [[ $("$XPROBE" count "$WIN" $((r - 4 - pw)) $((b - 4 - ph)) $pw $ph "$colour") -eq $((pw * ph)) ]]
}

# The selected day shows as the one filled cell: expect_selected YYYY-MM-DD [PREVIOUS-CELL].
# Waits until the date's cell is filled in its colour and, when given, the previously selected
# cell shows the white background again.
expect_selected() {
  local date=$1 previous=${2:-} cell colour
  cell=$(cell_of "$date")
  colour=$(selected_fill "$date")
  wait_until 10 "cell $cell ($date) filled with $colour" cell_fill_is "$cell" "$colour"
  if [[ -n $previous && $previous != "$cell" ]]; then
    wait_until 10 "cell $previous back to the white background" cell_fill_is "$previous" FFFFFF
  fi
  pass "$date selected: cell $cell filled with $colour"
}

# The only filled cell of cells 0..39 is the given one (the others show the white background).
expect_only_filled() {
  local cell=$1 n
  for n in $(seq 0 39); do
    [[ $n -eq $cell ]] && continue
    cell_fill_is "$n" FFFFFF || fail "cell $n is not on the white background"
  done
  pass "no cell but $cell is filled"
}

# ---------------------------------------------------------------- states of the window
# Probes of one state each, for wait_until and for checks. A probe is false when the window
# cannot be read (not shown, gone).

# has_pixels MIN X Y W H RRGGBB: at least MIN pixels of that rectangle of the window have
# that colour. no_pixels X Y W H RRGGBB: none has.
has_pixels() {
  local min=$1 n
  shift
  n=$("$XPROBE" count "$WIN" "$@") && ((n >= min))
}
no_pixels() {
  local n
  n=$("$XPROBE" count "$WIN" "$@") && ((n == 0))
}

# The style's colours (Qt's Fusion: no desktop sets another here). The highlight underlines
# the active tab and fills a switch that is on, selected text and the marked item of a list
# or menu; darkened by a fifth it frames the edit field that has the keyboard focus while the
# program counts its window as active.
HIGHLIGHT=308CC6
FOCUS_FRAME=26709E

# Pages: the tab strip, 49 high, shows the tabs in equal shares of the width; the active tab
# is white, underlined in the highlight colour.
TAB_COUNT=4 # 0 Calendar, 1 Settings, 2 Help, 3 About
tab_underline() { "$XPROBE" pixel "$WIN" $(((2 * $1 + 1) * CLIENT_W / (2 * TAB_COUNT))) 47; }

# click_tab N: a click on the middle of tab N.
click_tab() { click_at $(((2 * $1 + 1) * CLIENT_W / (2 * TAB_COUNT))) 24; }

# page_active N: tab N is underlined, and no other tab.
page_active() {
  local i colour
  for ((i = 0; i < TAB_COUNT; i++)); do
    colour=$(tab_underline "$i") || return 1
    if ((i == $1)); then [[ $colour == "$HIGHLIGHT" ]] || return 1; else [[ $colour != "$HIGHLIGHT" ]] || return 1; fi
  done
}

# tab_strip_focused N: the tab strip has the keyboard focus, shown as a tinted focus frame
# inside the active tab N, which is plain white otherwise.
tab_strip_focused() { no_pixels $(($1 * CLIENT_W / TAB_COUNT + 6)) 6 10 6 FFFFFF; }

# Popups: a shown window of the program other than its main window (the date picker, a list,
# a context menu, a dialog).
popup_window() { xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | grep -vx "$WIN" | head -n1 || true; }
popup_open() { [[ -n $(popup_window) ]]; }
popup_closed() { [[ -z $(popup_window) ]]; }

# The open popup (a list or a menu) shows an item marked in the highlight colour.
popup_item_marked() {
  local popup w h n
  popup=$(popup_window)
  [[ -n $popup ]] || return 1
  read -r w h _ < <("$XPROBE" size "$popup") && [[ -n $h ]] || return 1
  n=$("$XPROBE" count "$popup" 0 0 "$w" "$h" "$HIGHLIGHT") && ((n >= 100))
}

# The error dialog: a shown window titled like the main window, other than it.
dialog_window() {
  LC_ALL=C.UTF-8 xdotool search --onlyvisible --name "^${APP_TITLE}\$" 2>/dev/null | grep -vx "$WIN" | head -n1 || true
}
dialog_shown() { [[ -n $(dialog_window) ]]; }
dialog_gone() { [[ -z $(dialog_window) ]]; }

# edit_shows_focus X Y W H: the edit field in that rectangle of the window is framed in the
# focus colour: it has the keyboard focus and the program counts its window as active.
edit_shows_focus() { has_pixels 100 "$@" "$FOCUS_FRAME"; }
edit_shows_no_focus() { no_pixels "$@" "$FOCUS_FRAME"; }

# The Settings page: below the tab strip its title bar (48 high) with Save at its right end,
# then the controls: the assignment list, the switches "Paydays" and "Show RDOs", the agency
# field.
SETTINGS_TOP=$((49 + 48))
SAVE_X=301 SAVE_Y=$((49 + 24))
ASSIGNMENT_X=190 ASSIGNMENT_Y=$((SETTINGS_TOP + 12 + 16))
PAYDAYS_Y=$((SETTINGS_TOP + 56 + 13)) SHOW_RDOS_Y=$((SETTINGS_TOP + 96 + 13)) SWITCH_X=172
AGENCY_X=16 AGENCY_Y=$((SETTINGS_TOP + 136)) AGENCY_W=185 AGENCY_H=33

# switch_on Y: the switch whose middle is at (SWITCH_X, Y) is on: its track is filled with the
# highlight colour (off, it is grey).
switch_on() { has_pixels 100 $((SWITCH_X - 22)) $(($1 - 13)) 45 26 "$HIGHLIGHT"; }

# The agency field: entered (by a click or the focus), it is opaque with bold black text;
# left, it is dimmed. Only its left part is probed: its context menu opens over the rest.
agency_entered() { has_pixels 41 "$AGENCY_X" "$AGENCY_Y" 90 "$AGENCY_H" 000000; }
agency_left() { no_pixels "$AGENCY_X" "$AGENCY_Y" 90 "$AGENCY_H" 000000; }
# Whether it is framed in the focus colour (see edit_shows_focus).
agency_shows_focus() { edit_shows_focus "$AGENCY_X" "$AGENCY_Y" "$AGENCY_W" "$AGENCY_H"; }
agency_shows_no_focus() { edit_shows_no_focus "$AGENCY_X" "$AGENCY_Y" "$AGENCY_W" "$AGENCY_H"; }
# Some of its text is selected, shown on the highlight colour; or none is.
agency_text_selected() { has_pixels 50 "$AGENCY_X" "$AGENCY_Y" "$AGENCY_W" "$AGENCY_H" "$HIGHLIGHT"; }
agency_no_text_selected() { no_pixels "$AGENCY_X" "$AGENCY_Y" "$AGENCY_W" "$AGENCY_H" "$HIGHLIGHT"; }

# ---------------------------------------------------------------- files

# The inode of a file. Save writes a new file beside the old one and renames it into place:
# once the path has a new inode, the Save is done and the file is whole.
inode_of() { stat -c %i "$1"; }
# file_replaced FILE INODE: FILE is there with an inode other than INODE.
file_replaced() { [[ -e $1 && $(inode_of "$1") != "$2" ]]; }
