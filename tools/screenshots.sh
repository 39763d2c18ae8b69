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

# The HTML export of Hématologie as a browser shows it (Chromium refuses its sandbox as root).
chromium_flags=(--headless --disable-gpu --no-first-run --hide-scrollbars --user-data-dir="$home/chromium"
  --window-size=1000,640)
[ "$(id -u)" -eq 0 ] && chromium_flags+=(--no-sandbox)
chromium "${chromium_flags[@]}" --screenshot="$PWD/docs/screenshots/export-html-hematologie.png" \
  "file://$home/Kavelor/Hématologie.htm" 2>/dev/null
echo "wrote docs/screenshots/export-html-hematologie.png"
