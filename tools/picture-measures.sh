# Sourced by the quality and benchmark commands: what they measure of a picture, with
# ImageMagick's own commands (another convert may stand first on the PATH).

# The PSNR of a picture against a reference of the same size, in dB; 99 for identical pictures.
psnr() {  # picture reference
    /usr/bin/compare -metric PSNR "$1" "$2" null: 2>&1 | awk '{ print ($1 == "inf" ? 99 : $1) }'
}

# The mean and the standard deviation of a picture's grey level, each 0..1.
grey() {  # picture
    /usr/bin/convert "$1" -colorspace Gray -format '%[fx:mean] %[fx:standard_deviation]\n' info:
}

# Period-3 stripes, one black column then two white ones, as a 24-bit PNG of that size. Halved,
# they must come out an even grey: a resize that does not low-pass filter keeps them as stripes.
make_stripes() {  # output size
    [ -f "$1" ] || /usr/bin/convert -size 3x1 xc:white -fill black -draw 'point 0,0' \
        -write mpr:tile +delete -size "$2" tile:mpr:tile -alpha off -depth 8 -type TrueColor \
        "PNG24:$1"
}
