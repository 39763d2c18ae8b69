#!/usr/bin/env bash
# Pictures of the windows for the documentation (docs/screenshots/), taken under Xvfb over the
# shipped reference table, in a temporary home folder so no real data folder is touched.
#   tools/screenshots.sh [BUILD-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
make build BUILD="$build" >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Kavelor"
cp "$build"/data/Kavelor.dbf "$build"/data/Kavelor.dbt "$home/Kavelor/"
[ -f "$build/data/Kavelor.mdx" ] && cp "$build/data/Kavelor.mdx" "$home/Kavelor/"
HOME="$home" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$build/tools/kavelor-screenshots" docs/screenshots
