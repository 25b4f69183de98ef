#!/usr/bin/env bash
# The program's own JPEG encoder against GDI+'s (no encoder parameters), as the batch run saves:
# for each picture, drawn onto a white 24-bit canvas as a run draws an opaque picture, the file
# size, the PSNR of the file decoded by GDI+ against the canvas's pixels (R, G and B together,
# and the luminance) and against GDI+'s file decoded, and the median encode time of a save; also
# the own encoder with 2x2-averaged chroma instead of its DCT-reduced chroma. Pictures: the
# benchmark's photo-like ones (bench/run-bench.sh's recipe) at 3000x2000 and 1200x800, thin
# lines, text, the main window's artwork and the font window's background photograph.
#
#   tools/jpeg-encode-quality.sh
#
# Pictures and files are kept in $BUILD_DIR/jpeg-quality (or $TUCONV_JPEG_QUALITY_WORK).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
if [ -z "${TUCONV_JPEG_QUALITY_INSIDE:-}" ]; then
    export TUCONV_JPEG_QUALITY_INSIDE=1
    exec "$TOOLS_DIR/with-display.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
im=/usr/bin/convert
"$TOOLS_DIR/setup.sh"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then "$TOOLS_DIR/build.sh" >/dev/null; fi
cmake --build "$BUILD_DIR" --target jpeg_encode_quality -j2 >/dev/null
exe="$BUILD_DIR/tools/jpeg_encode_quality.exe"
work="${TUCONV_JPEG_QUALITY_WORK:-$BUILD_DIR/jpeg-quality}"
pictures="$work/pictures"
out="$work/out"
mkdir -p "$pictures" "$out"

# The benchmark's photo-like pictures: a plasma field with new grain, saved as JPEG.
for dims in 3000x2000 1200x800; do
    for i in 1 2; do
        file="$pictures/photo-$dims-$i.jpg"
        [ -f "$file" ] && continue
        base="$work/plasma-$dims.png"
        [ -f "$base" ] || "$im" -size "$dims" -seed 7 plasma:fractal -blur 0x2 "$base"
        "$im" "$base" -roll "+$((i * 211))+$((i * 137))" -seed "$i" -attenuate 0.4 \
            +noise Gaussian -quality 90 "$file"
    done
done
rgb=(-alpha off -depth 8 -type TrueColor)
if [ ! -f "$pictures/lines.png" ]; then  # one-pixel lines: a fan and a grid
    draw=()
    for i in $(seq 0 30); do
        draw+=(-draw "line 600,790 $((i * 40)),10")
        draw+=(-draw "line $((i * 39 + 7)),0 $((i * 39 + 7)),799" -draw "line 0,$((i * 26 + 5)) 1199,$((i * 26 + 5))")
    done
    "$im" -size 1200x800 xc:white +antialias -stroke black -strokewidth 1 "${draw[@]}" \
        "${rgb[@]}" "PNG24:$pictures/lines.png"
fi
if [ ! -f "$pictures/text.png" ]; then  # lines of dark and coloured text from 10 to 24 points
    line="The quick brown fox jumps over the lazy dog 0123456789. Batch pictures, saved well."
    draw=()
    y=12
    while [ "$y" -lt 790 ]; do
        size=$((10 + (y * 14) / 800))
        draw+=(-fill "$([ $((y % 3)) -eq 0 ] && echo '#c02020' || echo '#202020')" -pointsize "$size" -annotate "+8+$y" "$line")
        y=$((y + size * 3 / 2))
    done
    "$im" -size 1200x800 xc:white -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        "${draw[@]}" "${rgb[@]}" "PNG24:$pictures/text.png"
fi
cp "$PROJECT_DIR/fontwindow/preview_background.jpg" "$pictures/preview_background.jpg"
for art in btn_start_normal btn_add_hover; do
    cp "$PROJECT_DIR/forms/art/$art.png" "$pictures/$art.png"
done

wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1
args=()
for picture in "$pictures"/*; do args+=("$(winepath -w "$picture")"); done
wine "$exe" "$(winepath -w "$out")" "${args[@]}" 2>/dev/null | tr -d '\r'
