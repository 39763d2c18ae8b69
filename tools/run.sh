#!/usr/bin/env bash
# Starts the program on the table in the data folder ($HOME/Kavelor/).
set -euo pipefail
build="${1:-build}"
data="$HOME/Kavelor"
if [ -f "$data/Kavelor.dbf" ]; then
  "$build/tools/kavelor-db" info "$data/Kavelor.dbf"
else
  echo "There is no table in $data (Kavelor.dbf is missing)."
fi
