#!/usr/bin/env bash
# check-install.sh BUILD MAKE_ICON APP_ID [ICON_SIZE...]: installs BUILD with prefix /usr
# into a temporary staging folder (DESTDIR) and checks what lands there: the program, the
# desktop entry APP_ID.desktop (valid, naming the installed program and icon), the AppStream
# metadata APP_ID.metainfo.xml (valid, launching that entry; appstreamcli also checks the
# tree as a whole), and one square PNG icon of each size whose picture fills it
# (MAKE_ICON --bounds measures it).
set -euo pipefail
build=$1
make_icon=$2
app_id=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR=$stage cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root=$stage/usr
fail() { echo "install: $*"; echo "installed files:"; (cd "$stage" && find . -type f | sort); exit 1; }

[ -x "$root/bin/pelorand" ] || fail "bin/pelorand missing or not executable"
cmp -s "$root/bin/pelorand" "$build/pelorand" || fail "bin/pelorand is not the program that was built"
entry=$root/share/applications/$app_id.desktop
[ -f "$entry" ] || fail "share/applications/$app_id.desktop missing"
bash "$here/check-desktop-entry.sh" "$entry" >/dev/null || fail "$(bash "$here/check-desktop-entry.sh" "$entry")"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/bin/$exec_name" ] || fail "the entry's Exec=$exec_name is not an installed program"
metainfo=$root/share/metainfo/$app_id.metainfo.xml
[ -f "$metainfo" ] || fail "share/metainfo/$app_id.metainfo.xml missing"
bash "$here/check-metainfo.sh" "$metainfo" "$entry" >/dev/null || fail "$(bash "$here/check-metainfo.sh" "$metainfo" "$entry")"
tree=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "appstreamcli validate-tree --no-net:
$tree"

# Width and height of a PNG, from its IHDR chunk (bytes 16-23, big-endian).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'; }
for size in "$@"; do
  icon=$root/share/icons/hicolor/${size}x${size}/apps/pelorand.png
  [ -f "$icon" ] || fail "icon ${size}x${size} missing"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "icon ${size}x${size} is no PNG"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "icon ${size}x${size} is $(png_size "$icon")"
  # Fitted, the picture fills the square in its longer direction (at least 3/4 of it).
  read -r _ _ left top right bottom < <("$make_icon" --bounds "$icon")
  span=$(( right - left > bottom - top ? right - left + 1 : bottom - top + 1 ))
  [ $((4 * span)) -ge $((3 * size)) ] || fail "icon ${size}x${size}: the picture spans $span pixels only"
done
echo "install: $(cd "$stage" && find . -type f | wc -l) files in place"
