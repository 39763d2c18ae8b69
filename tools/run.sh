#!/usr/bin/env bash
# Starts KAVELOR on the table in the data folder ($HOME/Kavelor/). The first time, when the data
# folder holds no table, the shipped reference table is copied there; a user's table is never
# replaced.
set -euo pipefail
build="${1:-build}"
data="$HOME/Kavelor"
shipped="$build/data"
if [ ! -f "$data/Kavelor.dbf" ] && [ -f "$shipped/Kavelor.dbf" ]; then
  mkdir -p "$data"
  for ext in dbf dbt mdx; do
    [ -f "$shipped/Kavelor.$ext" ] && cp "$shipped/Kavelor.$ext" "$data/Kavelor.$ext"
  done
  echo "The shipped reference table was copied into $data."
fi
if [ -x "$build/src/app/kavelor" ]; then
  exec "$build/src/app/kavelor"
fi
if [ -f "$data/Kavelor.dbf" ]; then
  "$build/tools/kavelor-db" info "$data/Kavelor.dbf"
else
  echo "There is no table in $data (Kavelor.dbf is missing)."
fi
