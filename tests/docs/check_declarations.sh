#!/usr/bin/env bash
# Checks the shipped games and the startup game against the TypeScript
# declarations written at build time, with the system scripts they may load,
# and makes sure the check can fail: a script that calls a function with a
# wrong argument must be refused.
#     check_declarations.sh <talvek.d.ts> <content folder> <bad script>
# Exits 77 (skipped) when tsc is not installed.
set -uo pipefail
declarations=$1
content=$2
bad=$3
command -v tsc >/dev/null || { echo "tsc not found (Debian package node-typescript): skipped"; exit 77; }

check() {
  tsc --noEmit --allowJs --checkJs --lib es2020 --target es2020 --pretty false "$declarations" "$@"
}

system_scripts=()
shopt -s nullglob
for script in "$content"/system/scripts/*.js; do system_scripts+=("$script"); done
status=0
for game in "$content"/games/*/ "$content"/startup/; do
  scripts=("$game"scripts/*.js)
  [ ${#scripts[@]} -eq 0 ] && continue
  if check "${system_scripts[@]}" "${scripts[@]}"; then
    echo "ok: $game"
  else
    echo "FAILED: $game"
    status=1
  fi
done
if check "$bad" >/dev/null; then
  echo "FAILED: $bad was accepted"
  status=1
else
  echo "ok: $bad refused"
fi
exit $status
