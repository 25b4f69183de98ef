#!/usr/bin/env bash
# The batch conversion benchmark: the program's own conversion (convert_bench.exe under Wine), with
# one worker thread and with one per processor (as the program runs), against ImageMagick's
# convert and libvips' vips, each single-threaded and with its default threads, on the same
# generated photo-like JPEG pictures, for the same three jobs:
#   1: resize to 50%, save as PNG
#   2: resize to width 1024, save as JPG, text watermark with glow and shadow
#   3: keep the size, save as JPG, picture watermark
# (vips draws no text: its job 2 is the resize and the JPG alone.) The program's runs are repeated
# and their median taken. Then the time of each stage of the program's conversion of a picture,
# the PSNR of the program's outputs against ImageMagick's of the same job and period-3 stripes
# halved, and the program's peak memory for 10 and for 40 pictures, to show it stays flat.
#
#   bench/run-bench.sh [count (20)] [size (3000x2000)] [flat-size (1200x800)] [repeats (5)]
#
# Generated pictures are kept in $BUILD_DIR/bench/work (or $TUCONV_BENCH_WORK) and reused by
# later runs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tools/env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/picture-measures.sh"
count="${1:-20}"
size="${2:-3000x2000}"
flat_size="${3:-1200x800}"
repeats="${4:-5}"
# Everything below runs with one display (a private Xvfb when there is none) and one wineserver.
if [ -z "${TUCONV_BENCH_INSIDE:-}" ]; then
    export TUCONV_BENCH_INSIDE=1
    exec "$TOOLS_DIR/with-display.sh" bash "${BASH_SOURCE[0]}" "$@"
fi

im=/usr/bin/convert
[ -x "$im" ] || im=convert
if ! command -v vips >/dev/null; then
    echo "bench: installing libvips-tools"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libvips-tools \
        >/dev/null || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends libvips-tools >/dev/null; }
fi
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
text="Yuque Pictures 2024"

"$TOOLS_DIR/setup.sh"
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && [ ! -d "$BUILD_DIR/bench" ]; then
    cmake -S "$PROJECT_DIR" -B "$BUILD_DIR" >/dev/null  # picks up bench/ in an older build tree
fi
"$TOOLS_DIR/build.sh" >/dev/null
bench_exe="$BUILD_DIR/bench/convert_bench.exe"
work="${TUCONV_BENCH_WORK:-$BUILD_DIR/bench/work}"
mkdir -p "$work"

# Photo-like pictures: one plasma field, rolled to a new place and given new grain per picture.
make_pictures() {  # folder count size
    local folder=$1 n=$2 dims=$3
    [ "$(ls "$folder"/*.jpg 2>/dev/null | wc -l)" -ge "$n" ] && return
    mkdir -p "$folder"
    local base="$work/plasma-$dims.png"
    [ -f "$base" ] || "$im" -size "$dims" -seed 7 plasma:fractal -blur 0x2 "$base"
    for i in $(seq 1 "$n"); do
        "$im" "$base" -roll "+$((i * 211))+$((i * 137))" -seed "$i" -attenuate 0.4 \
            +noise Gaussian -quality 90 "$folder/$(printf 'photo%03d' "$i").jpg"
    done
}

pictures="$work/pictures-$count-$size"
echo "Preparing $count pictures of $size ..."
make_pictures "$pictures" "$count" "$size"
mark="$work/mark.png"
[ -f "$mark" ] || "$im" -size 320x96 xc:none -fill 'rgba(255,255,255,0.75)' \
    -draw 'roundrectangle 0,0 319,95 16,16' -fill 'rgba(20,60,160,0.9)' -font "$font" \
    -pointsize 36 -gravity center -annotate +0+0 'WATERMARK' "$mark"

# The program: one job per process, under Wine with a display; threads 0 is one per processor.
# Its stage line ("stages decode=... move=...") is kept in $work/stages-<job>-<threads>.
run_program() {  # job pictures-folder output-folder threads -> "ms peak-working-set peak-pagefile"
    local job=$1 in=$2 out=$3 threads=${4:-0}
    rm -rf "$out"
    mkdir -p "$out"
    local output line
    output=$(wine "$bench_exe" --threads "$threads" "$job" "$(winepath -w "$in")" \
        "$(winepath -w "$out")" "$(winepath -w "$mark")" 2>/dev/null | tr -d '\r')
    line=$(grep '^job=' <<<"$output")
    [ -n "$line" ] || { echo "convert_bench failed for job $job" >&2; return 1; }
    grep '^stages' <<<"$output" >"$work/stages-$job-$threads"
    local ms peak pagefile missing
    ms=$(sed -E 's/.*ms_per_picture=([0-9.]+).*/\1/' <<<"$line")
    peak=$(sed -E 's/.*peak_working_set_mb=([0-9.]+).*/\1/' <<<"$line")
    pagefile=$(sed -E 's/.*peak_pagefile_mb=([0-9.]+).*/\1/' <<<"$line")
    missing=$(sed -E 's/.*not_written=([0-9]+).*/\1/' <<<"$line")
    [ "$missing" = 0 ] || echo "warning: $missing pictures not written in job $job" >&2
    echo "$ms $peak $pagefile"
}

# ImageMagick: one convert per picture, the same work as the program's job.
im_job_args() {  # job input output -> the convert command's arguments
    local job=$1 in=$2 out=$3
    case $job in
        1) echo "$in" -resize 50% "$out.png" ;;
        2) ;;  # built in run_im: the text needs quoting
        3) echo "$in" "$mark" -gravity SouthEast -geometry +10+10 -composite "$out.jpg" ;;
    esac
}
run_im() {  # job threads(1|default) -> prints "ms peak-rss-mb"
    local job=$1 threads=$2 out="$work/im-out" limit=()
    rm -rf "$out"
    mkdir -p "$out"
    [ "$threads" = 1 ] && limit=(-limit thread 1)
    local start end peak=0 kb
    start=$(date +%s%N)
    for in in "$pictures"/*.jpg; do
        local name
        name=$(basename "$in" .jpg)
        if [ "$job" = 2 ]; then
            # The program draws the shadow (+4, +4), two glow rings of four copies each, then
            # the text: the same ten drawings here, from the bottom-right corner.
            kb=$( { /usr/bin/time -f '%M' "$im" "${limit[@]}" "$in" -resize 1024x \
                -font "$font" -pointsize 40 -gravity SouthEast \
                -fill 'rgba(64,64,64,0.9)' -annotate +6+6 "$text" \
                -fill 'rgba(0,0,0,0.74)' -annotate +10+8 "$text" -annotate +8+10 "$text" \
                -annotate +12+10 "$text" -annotate +10+12 "$text" \
                -fill 'rgba(0,0,0,0.82)' -annotate +10+9 "$text" -annotate +9+10 "$text" \
                -annotate +11+10 "$text" -annotate +10+11 "$text" \
                -fill 'rgba(255,255,255,0.9)' -annotate +10+10 "$text" \
                "$out/$name.jpg"; } 2>&1 >/dev/null | tail -1)
        else
            # shellcheck disable=SC2046
            kb=$( { /usr/bin/time -f '%M' "$im" "${limit[@]}" \
                $(im_job_args "$job" "$in" "$out/$name"); } 2>&1 >/dev/null | tail -1)
        fi
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$count" -v kb="$peak" \
        'BEGIN { printf "%.1f %.1f\n", ns / 1e6 / n, kb / 1024 }'
}

# libvips: one vips command per picture, the same work as the program's job (job 2 without text).
run_vips() {  # job threads(1|default) -> prints "ms"
    local job=$1 threads=$2 out="$work/vips-out"
    rm -rf "$out"
    mkdir -p "$out"
    local concurrency=()
    [ "$threads" = 1 ] && concurrency=(env VIPS_CONCURRENCY=1)
    # Every picture has the same size: worked out once, outside the timing.
    local width=${size%x*} height=${size#*x} start end
    local scale
    scale=$(awk -v w="$width" 'BEGIN { print 1024 / w }')
    start=$(date +%s%N)
    for in in "$pictures"/*.jpg; do
        local name
        name=$(basename "$in" .jpg)
        case $job in
            1) "${concurrency[@]}" vips resize "$in" "$out/$name.png" 0.5 ;;
            2) "${concurrency[@]}" vips resize "$in" "$out/$name.jpg" "$scale" ;;
            3) "${concurrency[@]}" vips composite2 "$in" "$mark" "$out/$name.jpg" over \
                   --x $((width - 330)) --y $((height - 106)) ;;
        esac
    done
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$count" 'BEGIN { printf "%.1f\n", ns / 1e6 / n }'
}

jobs_text=("resize 50% -> PNG" "width 1024 -> JPG + text (glow, shadow)" "same size -> JPG + picture")

wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
wine cmd /c exit </dev/null >/dev/null 2>&1

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The program's median times over the repeats with one worker (threads 1) and with one per
# processor (threads 0), the two taken in turn so that a slower spell of the machine weighs on
# both, and the peak memory of the last run with one per processor.
run_program_medians() {  # job -> "one-worker-ms all-ms all-peak-working-set"
    local job=$1 ones=() alls=() ms peak pagefile
    for _ in $(seq 1 "$repeats"); do
        read -r ms peak pagefile < <(run_program "$job" "$pictures" "$work/out-$job" 1)
        ones+=("$ms")
        read -r ms peak pagefile < <(run_program "$job" "$pictures" "$work/out-$job" 0)
        alls+=("$ms")
    done
    echo "$(printf '%s\n' "${ones[@]}" | median) $(printf '%s\n' "${alls[@]}" | median) $peak"
}

# How close the program's pictures come to ImageMagick's of the same job: the PSNR of the first
# five outputs of each (run_im leaves its last run's outputs in $work/im-out).
output_psnr() {  # job -> prints "lowest-dB mean-dB"
    local job=$1 ext=jpg in name values=()
    [ "$job" = 1 ] && ext=png
    for in in $(ls "$pictures"/*.jpg | head -5); do
        name=$(basename "$in" .jpg)
        values+=("$(psnr "$work/out-$job/$name.$ext" "$work/im-out/$name.$ext")")
    done
    printf '%s\n' "${values[@]}" |
        awk '{ s += $1; if (NR == 1 || $1 < m) m = $1 } END { printf "%.2f %.2f\n", m, s / NR }'
}

cores=$(nproc)
results=$(
    for job in 1 2 3; do
        read -r one all allmem < <(run_program_medians "$job")
        read -r im1 im1mem < <(run_im "$job" 1)
        read -r imd imdmem < <(run_im "$job" default)
        read -r vips1 < <(run_vips "$job" 1)
        read -r vipsd < <(run_vips "$job" default)
        output_psnr "$job" >"$work/quality-$job"
        echo "$job $one $all $allmem $im1 $im1mem $imd $vips1 $vipsd"
    done
)

echo
echo "Batch conversion, $count pictures of $size (times per picture, median of $repeats runs of"
echo "the program; peak memory of the process), $cores processors"
printf '%-42s %8s %8s %6s %8s %8s %8s %8s %8s %8s %7s %7s %7s %7s\n' job "1 wk ms" "all ms" \
    "all÷1" "all MB" "IM-1 ms" "IM-1 MB" "IM-d ms" "vips-1" "vips-d" "÷IM-1" "÷IM-d" \
    "÷vips-1" "÷vips-d"
while read -r job one all allmem im1 im1mem imd vips1 vipsd; do
    awk -v t="${jobs_text[$((job - 1))]}" -v one="$one" -v all="$all" -v allmem="$allmem" \
        -v im1="$im1" -v im1mem="$im1mem" -v imd="$imd" -v vips1="$vips1" -v vipsd="$vipsd" \
        'BEGIN { printf "%-42s %8.1f %8.1f %6.2f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %7.2f %7.2f %7.2f %7.2f\n",
                 t, one, all, all / one, allmem, im1, im1mem, imd, vips1, vipsd, one / im1,
                 all / imd, one / vips1, all / vipsd }'
done <<<"$results"
echo "(1 wk: the program with one worker thread; all: one worker per processor, as the program"
echo " runs; all MB: peak working set of the Wine process, Wine's own memory included; IM MB:"
echo " largest peak resident size of one convert process; -1: one thread, -d: default threads;"
echo " vips job 2 draws no text; ÷IM-1 and ÷vips-1: the program's one-worker time over theirs,"
echo " ÷IM-d and ÷vips-d: its all-processor time over theirs)"

# Where a picture's time goes: the program's own record of each stage, per picture.
echo
echo "Stages of the program's conversion with one worker, ms per picture (decode includes what"
echo "GDI+ decodes only when the pixels are first read, which shows under scale where the decoder"
echo "is lazy)"
printf '%-42s' job
for stage in decode orientation scale watermark flatten encode move; do printf ' %11s' "$stage"; done
printf ' %11s %11s\n' "sum" "whole"
while read -r job one rest; do
    printf '%-42s' "${jobs_text[$((job - 1))]}"
    sed -E 's/^stages //; s/[a-z]+=//g' "$work/stages-$job-1" |
        awk -v ms="$one" '{ s = 0; for (i = 1; i <= NF; ++i) { printf " %11.1f", $i; s += $i }
                            printf " %11.1f %11.1f\n", s, ms }'
done <<<"$results"
echo "(whole: the run's time per picture with one worker, which also holds the checks of each"
echo " output name and the progress lines; with one worker per processor the stages are the same"
echo " work spread over the workers, and the whole is the all-processor time above)"

# Quality beside speed: the outputs of the runs above against ImageMagick's, and period-3 stripes
# (one black column, two white) halved by the program's job 1, which must come out an even grey.
echo
echo "Quality: PSNR in dB of the program's outputs against ImageMagick's of the same job (first"
echo "five pictures)"
printf '%-42s %9s %9s\n' job lowest mean
for job in 1 2 3; do
    read -r lowest mean <"$work/quality-$job"
    printf '%-42s %9.2f %9.2f\n' "${jobs_text[$((job - 1))]}" "$lowest" "$mean"
done
echo "(job 1 is the resize alone; jobs 2 and 3 also hold each tool's own JPEG encoding, the"
echo " program's at its encoder's default quality, and each tool's own drawing of the watermark)"
stripes="$work/stripes-$size"
mkdir -p "$stripes"
make_stripes "$stripes/stripes.png" "$size"
run_program 1 "$stripes" "$work/out-stripes" >/dev/null
"$im" "$stripes/stripes.png" -resize 50% "$work/stripes-im.png"
read -r stripes_mean stripes_dev < <(grey "$work/out-stripes/stripes.png")
read -r im_mean im_dev < <(grey "$work/stripes-im.png")
printf 'Period-3 stripes at 50%%: grey level %.3f, deviation %.4f (ImageMagick: %.3f, %.4f)\n' \
    "$stripes_mean" "$stripes_dev" "$im_mean" "$im_dev"

# Memory stays flat as the count grows: the same job over 10 and over 40 pictures.
flat="$work/pictures-40-$flat_size"
echo
echo "Preparing 40 pictures of $flat_size ..."
make_pictures "$flat" 40 "$flat_size"
flat10="$work/pictures-10-$flat_size"
mkdir -p "$flat10"
for f in $(ls "$flat"/*.jpg | head -10); do ln -sf "$f" "$flat10/"; done
for job in 1 2 3; do
    read -r ms10 peak10 pf10 < <(run_program "$job" "$flat10" "$work/flat-out")
    read -r ms40 peak40 pf40 < <(run_program "$job" "$flat" "$work/flat-out")
    printf "job %d: peak working set %7.1f MB for 10 pictures, %7.1f MB for 40 (%.1f / %.1f ms per picture)\n" \
        "$job" "$peak10" "$peak40" "$ms10" "$ms40"
done
