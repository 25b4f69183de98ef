#!/usr/bin/env bash
# How close the program's own JPEG decoder comes to GDI+'s decode (its reference: the program's
# pictures must look as they always did) and to ImageMagick's, and how long each takes.
#
#   tools/jpeg-decode-quality.sh [repeats (5)]
#
# Fixtures are made with ImageMagick from a photo-like plasma field: each chroma sampling, grey,
# restart markers, odd sizes, qualities 50 and 100, and 3000x2000 quality-90 photos like the
# benchmark's (4:2:0 and 4:4:4); a progressive file shows the fallback to GDI+. Per fixture: the
# largest and the mean absolute difference per channel of the program's decode against GDI+,
# against ImageMagick, and of GDI+ against ImageMagick; the median decode time (file to readable pixels) of GDI+ alone
# and of the program's loader; and the horizontal resolution each gives. Fixtures and ImageMagick's
# decodes are kept in $BUILD_DIR/jpeg-quality.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
if [ -z "${TUCONV_JPEG_QUALITY_INSIDE:-}" ]; then
    export TUCONV_JPEG_QUALITY_INSIDE=1
    exec "$TOOLS_DIR/with-display.sh" bash "${BASH_SOURCE[0]}" "$@"
fi
repeats="${1:-5}"
im=/usr/bin/convert
[ -n "${TUCONV_JPEG_QUALITY_NO_BUILD:-}" ] || "$TOOLS_DIR/build.sh" >/dev/null
exe="$BUILD_DIR/tools/jpeg_decode_quality.exe"
work="$BUILD_DIR/jpeg-quality"
mkdir -p "$work"

base="$work/plasma.png"
[ -f "$base" ] || "$im" -size 640x480 -seed 11 plasma:fractal -blur 0x1 -attenuate 0.3 \
    +noise Gaussian "$base"
make() {  # name size options...
    local name=$1 size=$2
    shift 2
    [ -f "$work/$name.jpg" ] || "$im" "$base" -resize "$size!" "$@" "$work/$name.jpg"
}
make q90-444 640x480 -quality 90 -sampling-factor 4:4:4
make q90-422 640x480 -quality 90 -sampling-factor 4:2:2
make q90-440 640x480 -quality 90 -sampling-factor 4:4:0
make q90-420 640x480 -quality 90 -sampling-factor 4:2:0
make q50-420 640x480 -quality 50 -sampling-factor 4:2:0
make q100-444 640x480 -quality 100 -sampling-factor 4:4:4
make grey 640x480 -colorspace gray -quality 90
# ImageMagick writes no restart markers: cjpeg (libjpeg-turbo-progs, installed when missing) does.
if [ ! -f "$work/restarts-420.jpg" ]; then
    command -v cjpeg >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
        --no-install-recommends libjpeg-turbo-progs >/dev/null
    "$im" "$base" -resize '640x480!' "$work/restarts.ppm"
    cjpeg -quality 90 -sample 2x2 -restart 3B "$work/restarts.ppm" >"$work/restarts-420.jpg"
fi
make odd-1x1 1x1 -quality 90 -sampling-factor 4:2:0
make odd-17x9 17x9 -quality 90 -sampling-factor 4:2:0
make odd-33x31 33x31 -quality 90 -sampling-factor 4:2:2
make progressive 640x480 -quality 90 -interlace JPEG
# 3000x2000 photos: 4:2:0, and 4:4:4 as the benchmark's are (ImageMagick's default at quality 90).
for sampling in 420 444; do
    photo="$work/photo-3000x2000-$sampling.jpg"
    [ -f "$photo" ] || "$im" -size 3000x2000 -seed 7 plasma:fractal -blur 0x2 -seed 1 \
        -attenuate 0.4 +noise Gaussian -quality 90 \
        -sampling-factor "${sampling:0:1}:${sampling:1:1}:${sampling:2:1}" "$photo"
done

printf '%-22s %9s %-4s %13s   %13s   %13s %8s %8s %7s %7s\n' fixture size by "vs GDI+" \
    "vs IM" "GDI+ vs IM" "GDI+ ms" "own ms" "GDI+dpi" "own dpi"
printf '%-22s %9s %-4s %13s   %13s   %13s\n' "" "" "" "max    mean" "max    mean" "max    mean"
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
for jpg in "$work"/*.jpg; do
    ppm="${jpg%.jpg}.ppm"
    [ -f "$ppm" ] || "$im" "$jpg" -type truecolor "$ppm"
    wine "$exe" "$(winepath -w "$jpg")" "$(winepath -w "$ppm")" "$repeats" 2>/dev/null
done
echo "(by: own when the program's decoder takes the file, GDI+ when it falls back; times are"
echo " medians of $repeats decodes, file to readable pixels, under Wine)"
