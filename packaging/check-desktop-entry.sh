#!/usr/bin/env bash
# check-desktop-entry.sh FILE: the desktop entry passes desktop-file-validate with no
# message at all (errors, warnings and hints alike), and has the keys the menus need.
set -uo pipefail
file=$1
out=$(desktop-file-validate "$file" 2>&1)
rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
  echo "desktop-file-validate $file (status $rc):"
  echo "$out"
  exit 1
fi
# StartupWMClass: the entry is named by the application id, not by the program, so the
# window's class (WM_CLASS "pelorand", "Pelorand") ties the window to it.
for line in 'Type=Application' 'Name=Pelorand' 'Exec=pelorand' 'Icon=pelorand' 'StartupWMClass=Pelorand' \
  'Categories=Office;Calendar;'; do
  grep -qxF "$line" "$file" || { echo "$file: no line \"$line\""; exit 1; }
done
grep -qE '^Comment=.+' "$file" || { echo "$file: no Comment"; exit 1; }
echo "$file: valid"
