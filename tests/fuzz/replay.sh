#!/usr/bin/env bash
# Replays one fuzz target's body over seeds made by kavelor-db and the regression fixtures.
# usage: replay.sh KAVELOR_DB REPLAY_BINARY TARGET
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make-corpus.sh" "$1" "$here/../.." "$work" >/dev/null
inputs=("$work/$3")
[ -d "$here/regressions/$3" ] && [ -n "$(ls -A "$here/regressions/$3")" ] && inputs+=("$here/regressions/$3")
"$2" "${inputs[@]}"
