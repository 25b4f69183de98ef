#!/usr/bin/env bash
# How alive the main window stays during a run: the real main window converts large generated
# pictures (50% to PNG with a text watermark with glow and shadow) while another process sends it
# WM_NULL with SendMessageTimeout every 20 ms; prints the slowest answer and the spread. With
# close-after N, the window is asked to close once N pictures are written, and the command also
# prints how long the window took to go and how many temporary files were left (0 expected).
#
#   tools/window-answer.sh [count (12)] [size (3000x3000)] [close-after]
#
# Generated pictures are kept in $BUILD_DIR/window-answer and reused by later runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
count="${1:-12}"
size="${2:-3000x3000}"
close_after="${3:-}"
"$TOOLS_DIR/setup.sh"
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$PROJECT_DIR" -B "$BUILD_DIR" >/dev/null  # picks up a new tools target
fi
"$TOOLS_DIR/build.sh" >/dev/null
exe="$BUILD_DIR/tools/window_answer.exe"
im=/usr/bin/convert

work="$BUILD_DIR/window-answer"
pictures="$work/pictures-$count-$size"
if [ "$(ls "$pictures"/*.jpg 2>/dev/null | wc -l)" -lt "$count" ]; then
    echo "Preparing $count pictures of $size ..."
    mkdir -p "$pictures"
    base="$work/plasma-$size.png"
    [ -f "$base" ] || "$im" -size "$size" -seed 11 plasma:fractal -blur 0x2 "$base"
    for i in $(seq 1 "$count"); do
        "$im" "$base" -roll "+$((i * 193))+$((i * 151))" -seed "$i" -attenuate 0.4 \
            +noise Gaussian -quality 90 "$pictures/$(printf 'big%03d' "$i").jpg"
    done
fi
out="$work/out"
rm -rf "$out"
mkdir -p "$out"
"$TOOLS_DIR/with-display.sh" bash -c '
    wine "$0" "$(winepath -w "$1")" "$(winepath -w "$2")" $3 2>/dev/null | tr -d "\r"
    rc=${PIPESTATUS[0]}
    wineserver -w
    exit $rc' "$exe" "$pictures" "$out" "$close_after"
