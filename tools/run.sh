#!/usr/bin/env bash
# Builds the program and the shipped reference table, and starts KAVELOR from the build folder.
# The program itself copies the shipped table into the data folder ($HOME/Kavelor/) at its first
# start; a user's table is never replaced.
set -euo pipefail
build="${1:-build}"
cmake --build "$build" --target kavelor kavelor_data
exec "$build/src/app/kavelor"
