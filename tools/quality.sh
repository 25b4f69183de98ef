#!/usr/bin/env bash
# How close the program's resized pictures come to ImageMagick's default -resize: the PSNR of
# the program's output against ImageMagick's, at width 320 and at 50%, on real photographs and
# artwork (the wallpapers of Debian's plasma-workspace-wallpapers and gnome-backgrounds, cut to
# at most 3840 pixels wide without resampling) and on generated pictures (photo-like, thin lines,
# text, fine texture), with libvips' resize of the same pictures beside it; then period-3 stripes
# halved, whose grey level must not vary.
#
#   tools/quality.sh
#
# The program's outputs are PNG, so only the resizing differs. ImageMagick is told the exact size
# the program wrote (its own rounding of a target size may differ). The pictures and outputs are
# kept in $BUILD_DIR/quality (or $TUCONV_QUALITY_WORK); none of them is committed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/picture-measures.sh"
if [ -z "${TUCONV_QUALITY_INSIDE:-}" ]; then
    export TUCONV_QUALITY_INSIDE=1
    exec "$TOOLS_DIR/with-display.sh" bash "${BASH_SOURCE[0]}" "$@"
fi

# ImageMagick's own commands: another convert may stand first on the PATH.
im=/usr/bin/convert
identify=/usr/bin/identify
missing=()
for p in libvips-tools plasma-workspace-wallpapers gnome-backgrounds; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "quality: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
        { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }
fi
"$TOOLS_DIR/setup.sh"
"$TOOLS_DIR/build.sh" >/dev/null
bench_exe="$BUILD_DIR/bench/convert_bench.exe"
work="${TUCONV_QUALITY_WORK:-$BUILD_DIR/quality}"
pictures="$work/pictures"
stripes="$work/stripes"
mkdir -p "$pictures" "$stripes"

# Real pictures, each cut around its centre to at most 3840 x 2560 and kept as PNG (lossless, so
# both programs read the same pixels).
real=(
    /usr/share/wallpapers/PastelHills/contents/images/3200x2000.jpg
    /usr/share/wallpapers/Cascade/contents/images/3840x2160.png
    /usr/share/wallpapers/Opal/contents/images/3840x2160.png
    /usr/share/wallpapers/Canopee/contents/images/3840x2160.png
    /usr/share/wallpapers/Patak/contents/images_dark/3840x2160.png
    /usr/share/wallpapers/Flow/contents/images/5120x2880.jpg
    /usr/share/wallpapers/Volna/contents/images/5120x2880.jpg
    /usr/share/wallpapers/SafeLanding/contents/images/5120x2880.jpg
    /usr/share/wallpapers/Honeywave/contents/images/5120x2880.jpg
    /usr/share/wallpapers/MilkyWay/contents/images/5120x2880.png
    /usr/share/backgrounds/gnome/wood-l.webp
    /usr/share/backgrounds/gnome/grid-l.webp
    /usr/share/backgrounds/gnome/pixels-l.webp
    /usr/share/backgrounds/gnome/truchet-l.webp
    /usr/share/backgrounds/gnome/adwaita-l.webp
)
for source in "${real[@]}"; do
    [ -f "$source" ] || { echo "quality: $source is missing, left out" >&2; continue; }
    name=$(sed -E 's#^/usr/share/(wallpapers|backgrounds/gnome)/##; s#/contents/images[^/]*/#-#; s#\.[a-z]+$##' <<<"$source")
    out="$pictures/real-$name.png"
    [ -f "$out" ] || "$im" "$source" -alpha off -gravity center -crop 3840x2560+0+0 +repage \
        -depth 8 "PNG24:$out"
done

# Generated pictures, 3840 x 2560, written as 8-bit RGB: ImageMagick resizes a grey or palette
# picture with another filter (Mitchell), and a 16-bit one from more bits than the program reads.
rgb=(-alpha off -depth 8 -type TrueColor)
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$pictures/made-photo.jpg" ] || "$im" -size 3840x2560 -seed 11 plasma:fractal -blur 0x2 \
    -seed 3 -attenuate 0.4 +noise Gaussian -quality 92 "$pictures/made-photo.jpg"
if [ ! -f "$pictures/made-lines.png" ]; then
    draw=()
    for i in $(seq 0 40); do  # a fan of one-pixel lines, and a grid of them
        draw+=(-draw "line 1920,2500 $((i * 96)),40")
        draw+=(-draw "line $((i * 93 + 7)),0 $((i * 93 + 7)),2559" -draw "line 0,$((i * 61 + 5)) 3839,$((i * 61 + 5))")
    done
    "$im" -size 3840x2560 xc:white +antialias -stroke black -strokewidth 1 "${draw[@]}" \
        "${rgb[@]}" "PNG24:$pictures/made-lines.png"
fi
if [ ! -f "$pictures/made-text.png" ]; then  # lines of text from 10 to 28 points
    words="The quick brown fox jumps over the lazy dog 0123456789. Batch pictures, resized well."
    line="$words $words $words $words $words $words"
    draw=()
    y=12
    while [ "$y" -lt 2540 ]; do
        size=$((10 + (y * 18) / 2560))
        draw+=(-pointsize "$size" -annotate "+8+$y" "$line")
        y=$((y + size * 3 / 2))
    done
    "$im" -size 3840x2560 xc:white -fill '#202020' -font "$font" "${draw[@]}" "${rgb[@]}" \
        "PNG24:$pictures/made-text.png"
fi
[ -f "$pictures/made-texture.png" ] || "$im" -size 3840x2560 tile:pattern:hs_diagcross \
    \( -size 3840x2560 -seed 5 plasma:fractal \) -compose multiply -composite \
    -seed 9 -attenuate 0.6 +noise Uniform "${rgb[@]}" "PNG24:$pictures/made-texture.png"
make_stripes "$stripes/stripes.png" 3840x2560

wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

run_program() {  # job pictures-folder output-folder
    rm -rf "$3"
    mkdir -p "$3"
    wine "$bench_exe" "$1" "$(winepath -w "$2")" "$(winepath -w "$3")" 2>/dev/null | tr -d '\r' |
        grep -q '^job=' || { echo "quality: the program's job $1 failed" >&2; exit 1; }
}
echo "Resizing $(ls "$pictures" | wc -l) pictures with the program, ImageMagick and libvips ..."
run_program 4 "$pictures" "$work/out-320"
run_program 1 "$pictures" "$work/out-half"
run_program 1 "$stripes" "$work/out-stripes"

# PSNR against ImageMagick at the size the program wrote: the program's, and libvips' for scale.
compare_at() {  # picture program-output -> prints "program-dB vips-dB"
    local picture=$1 output=$2 w h sw sh ref="$work/ref.png" vips="$work/vips.png"
    read -r w h < <("$identify" -format '%w %h\n' "$output")
    read -r sw sh < <("$identify" -format '%w %h\n' "$picture")
    "$im" "$picture" -resize "${w}x${h}!" "$ref"
    vips resize "$picture" "$vips" "$(awk -v a="$w" -v b="$sw" 'BEGIN { print a / b }')" \
        --vscale "$(awk -v a="$h" -v b="$sh" 'BEGIN { print a / b }')"
    echo "$(psnr "$output" "$ref") $(psnr "$vips" "$ref")"
}

echo
echo "PSNR in dB against ImageMagick's -resize of the same picture to the same size"
printf '%-30s %11s %9s %9s %11s %9s %9s\n' picture size "320 prog" "320 vips" "50% size" \
    "50% prog" "50% vips"
worst320=999 worst50=999
for picture in "$pictures"/*; do
    name=$(basename "${picture%.*}")
    small="$work/out-320/$name.png" half="$work/out-half/$name.png"
    read -r p320 v320 < <(compare_at "$picture" "$small")
    read -r p50 v50 < <(compare_at "$picture" "$half")
    printf '%-30s %11s %9.2f %9.2f %11s %9.2f %9.2f\n' "$name" \
        "$("$identify" -format '%wx%h' "$picture")" "$p320" "$v320" \
        "$("$identify" -format '%wx%h' "$half")" "$p50" "$v50"
    worst320=$(awk -v a="$worst320" -v b="$p320" 'BEGIN { print (b < a ? b : a) }')
    worst50=$(awk -v a="$worst50" -v b="$p50" 'BEGIN { print (b < a ? b : a) }')
done

read -r stripes_mean stripes_dev < <(grey "$work/out-stripes/stripes.png")
"$im" "$stripes/stripes.png" -resize 50% "$work/ref.png"
read -r im_mean im_dev < <(grey "$work/ref.png")
echo
printf 'Period-3 stripes at 50%%: grey level %.3f, deviation %.4f (ImageMagick: %.3f, %.4f)\n' \
    "$stripes_mean" "$stripes_dev" "$im_mean" "$im_dev"

echo
verdict() { awk -v v="$1" -v t="$2" -v more="$3" 'BEGIN { print ((more ? v >= t : v < t) ? "met" : "NOT met") }'; }
echo "Width 320: worst $worst320 dB (target at least 40): $(verdict "$worst320" 40 1)"
echo "50%:       worst $worst50 dB (target at least 44): $(verdict "$worst50" 44 1)"
echo "Stripes:   deviation $stripes_dev (target below 0.1): $(verdict "$stripes_dev" 0.1 0)"
