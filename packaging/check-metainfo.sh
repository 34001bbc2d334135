#!/usr/bin/env bash
# check-metainfo.sh METAINFO DESKTOP_ENTRY: the AppStream metadata passes
# `appstreamcli validate --no-net` with no error, warning or hint (one known exception below),
# its id is the desktop entry's name, it launches that entry and agrees with it on the name
# and the summary, and it states the licence of the metadata.
set -uo pipefail
file=$1
entry=$2
out=$(appstreamcli validate --no-net "$file" 2>&1)
rc=$?
# The id is the reverse of the program's domain, whose top level "example" appstreamcli does
# not know: it says so as a hint (cid-maybe-not-rdns). Every other message fails the check.
messages=$(grep -E '^[EWI]: ' <<<"$out" | grep -v ' cid-maybe-not-rdns ')
if [ $rc -ne 0 ] || [ -n "$messages" ]; then
  echo "appstreamcli validate --no-net $file (status $rc):"
  echo "$out"
  exit 1
fi

fail() { echo "$file: $*"; exit 1; }
# The text of the first element NAME (on one line) of the metadata.
element() { sed -n "s:.*<$1\\( [^>]*\\)\\{0,1\\}>\\([^<]*\\)</$1>.*:\\2:p" "$file" | head -n1; }
id=$(element id)
entry_name=$(basename "$entry")
[ -n "$id" ] || fail "no <id>"
[ "$id.desktop" = "$entry_name" ] || fail "the id $id does not name the desktop entry $entry_name"
[ "$(element launchable)" = "$entry_name" ] || fail "the launchable is '$(element launchable)', not $entry_name"
grep -qF '<launchable type="desktop-id">' "$file" || fail "the launchable is no desktop-id"
[ "$(element name)" = "$(sed -n 's/^Name=//p' "$entry")" ] || fail "the name differs from the entry's Name"
[ "$(element summary)" = "$(sed -n 's/^Comment=//p' "$entry")" ] || fail "the summary differs from the entry's Comment"
[ -n "$(element metadata_license)" ] || fail "no <metadata_license>"
[ "$(element binary)" = "$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")" ] || fail "<provides><binary> is not the entry's Exec"
echo "$file: valid"
