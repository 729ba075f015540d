#!/bin/bash
# Draws the window's skin pictures into assets/skin/: each once at its own
# pixel size (img_X.png) and once at twice the size (img_X@2x.png) for screens
# with a device pixel ratio above 1. The 2x picture is drawn from the same
# shapes, not enlarged, so its edges and text are as sharp as the 1x ones.
#
# Needs ImageMagick 6 (convert) and the WenQuanYi Zen Hei font
# (Debian packages imagemagick and fonts-wqy-zenhei). Run from anywhere:
#     assets/make_skin.sh
# Rerunning it with the same packages rewrites byte-identical files.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/skin"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

font="WenQuanYi-Zen-Hei"
if ! convert -list font | grep -q "Font: $font\$"; then
    echo "make_skin.sh: font $font not found (install fonts-wqy-zenhei)" >&2
    exit 1
fi

# Palette shared with the window's panels.
frame="rgb(65,56,56)"
white="rgb(255,255,255)"
caption="rgb(157,156,155)"
accent="rgb(112,168,12)"

glyph="rgb(214,213,211)"       # normal button glyph
glyph_over="rgb(150,210,40)"   # lit button glyph (the accent, brightened)
glyph_dim="rgb(84,82,81)"      # disabled button glyph
close_over="rgb(232,86,72)"    # lit close button

# Files without time stamps or other metadata, so that a rerun gives identical files.
save_png() { # save_png <image> <file>
    convert "$1" -strip -define png:exclude-chunks=date,time "PNG24:$2"
}
save_jpg() { # save_jpg <image> <file>
    convert "$1" -strip -sampling-factor 1x1 -quality 92 "$2"
}

# Every size below is given in pixels of the 1x picture; Z is the zoom of the
# set being drawn (1 or 2), and these turn a 1x figure into the set's pixels.
z() { echo $(($1 * Z)); }                                      # a whole number
zf() { awk -v v="$1" -v z="$Z" 'BEGIN { print v * z }'; }      # a fraction
zs() { echo "$(z "$1")x$(z "$2")"; }                           # a size, WxH
zg() { echo "+$(z "$1")+$(z "$2")"; }                          # an offset, +X+Y

# draw_skin <zoom> <suffix>: every picture, at that zoom, named img_X<suffix>.EXT
draw_skin() {
Z=$1
local at=$2
# Shapes drawn straight onto a picture use ImageMagick's coordinates, where
# (0,0) is the centre of the first pixel; this keeps them on the same spot of
# the enlarged picture. The zoom-1 set is drawn without it.
local A="" shift
shift=$(awk -v z="$Z" 'BEGIN { print (z - 1) / 2 }')
[ "$Z" -eq 1 ] || A="affine $Z,0,0,$Z,$shift,$shift "

# --- toolbar strip ------------------------------------------------------------
# 40 rows: a light top edge, a soft dark gradient, a frame-coloured bottom edge.
# Every other toolbar picture copies its rows from this strip so that it sits on
# the strip without a seam.
convert -size "$(zs 2 38)" gradient:"rgb(47,45,45)-rgb(25,24,24)" \
    \( -size "$(zs 2 1)" xc:"rgb(72,68,68)" \) +swap -append \
    \( -size "$(zs 2 1)" xc:"$frame" \) -append \
    -depth 8 "$work/bg.png"
save_png "$work/bg.png" "$out/img_BGToolbar$at.png"

# strip <top> <width> <height> <file>: the strip's rows top..top+height-1, width wide
strip() {
    convert "$work/bg.png" -crop "$(z 1)x$(z "$3")+0+$(z "$1")" +repage -scale "$(zs "$2" "$3")!" "$4"
}

# Separator: one lighter line that fades out towards the top and bottom; its
# first and last rows are the strip's own.
strip 0 1 40 "$work/split_bg.png"
convert -size "$(zs 1 40)" xc:black \
    -fx "min(1,max(0,1-abs((j-$(zf 20 | awk '{ print $1 - 0.5 }'))/$(z 13)))/0.8)" \
    "$work/split_mask.png"
convert "$work/split_bg.png" \( -size "$(zs 1 40)" xc:"rgb(96,88,88)" \) "$work/split_mask.png" -composite \
    "$work/split.png"
save_png "$work/split.png" "$out/img_Split$at.png"

# --- toolbar buttons --------------------------------------------------------
# Shapes are given in picture pixels, with (0,0) the top-left corner of the
# first pixel (so "rectangle 2,3 4,5" covers exactly four pixels). They are
# drawn 8 times larger and averaged down, which gives clean anti-aliased
# edges; the affine shift puts ImageMagick's pixel centres at +0.5.
S=8
# mask <w> <h> <draw> <file>: white shape on black, w x h
mask() {
    local s=$((S * Z))
    convert -size "$(($1 * s))x$(($2 * s))" xc:black -fill white -stroke none \
        -draw "affine $s,0,0,$s,-0.5,-0.5 $3" -scale "$(zs "$1" "$2")!" -black-threshold 4% "$4"
}

# button <file> <w> <h> <maskfile> <colour> <glow>: the glyph on the strip rows
# under the button (buttons sit 12 pixels below the top of the strip)
button() {
    local file=$1 w=$2 h=$3 m=$4 colour=$5 glow=$6
    local size
    size=$(zs "$w" "$h")
    strip 12 "$w" "$h" "$work/b.png"
    # a dark shadow one pixel below the glyph lifts it off the strip
    convert "$m" -background black -splice "0x$(z 1)" -crop "$size+0+0" +repage \
        -evaluate multiply 0.55 "$work/shadow.png"
    convert "$work/b.png" \( -size "$size" xc:black \) "$work/shadow.png" -composite "$work/b.png"
    if [ "$glow" = glow ]; then
        convert "$m" -blur "0x$(z 1)" -evaluate multiply 0.5 "$work/glow.png"
        convert "$work/b.png" \( -size "$size" xc:"$colour" \) "$work/glow.png" -composite "$work/b.png"
    fi
    convert "$work/b.png" \( -size "$size" xc:"$colour" \) "$m" -composite "$work/b.png"
    save_png "$work/b.png" "$out/${file%.png}$at.png"
}

# three_looks <name> <w> <h> <draw>: normal, pointer-over and disabled pictures
three_looks() {
    mask "$2" "$3" "$4" "$work/m.png"
    button "img_$1.png" "$2" "$3" "$work/m.png" "$glyph" flat
    button "img_$1_Over.png" "$2" "$3" "$work/m.png" "$glyph_over" glow
    button "img_$1_Disabled.png" "$2" "$3" "$work/m.png" "$glyph_dim" flat
}

# Channel list: three rows, each a bullet and a line.
three_looks TVList 16 15 "
    rectangle 2,3 4,5  rectangle 6,3 14,5
    rectangle 2,7 4,9  rectangle 6,7 14,9
    rectangle 2,11 4,13  rectangle 6,11 14,13"
# Play: a triangle, its centre of weight a little right of the middle.
three_looks Play 16 15 "polygon 5,2 5,13 14,7.5"
# Pause: two bars.
three_looks Pause 16 16 "rectangle 4,3 7,13  rectangle 9,3 12,13"
# Stop: a square with slightly rounded corners.
three_looks Stop 15 16 "roundrectangle 3,3 12,12 1,1"

# Close: an X of two strokes.
mask 16 15 "stroke white stroke-width 2.1 stroke-linecap round
    line 4.5,4 11.5,11  line 11.5,4 4.5,11" "$work/m.png"
button img_Close.png 16 15 "$work/m.png" "$glyph" flat
button img_Close_Over.png 16 15 "$work/m.png" "$close_over" glow

# --- volume gauge ----------------------------------------------------------------
# Track and fill share one outline; the program shows the fill's left part up to
# the volume, so the fill is the whole groove filled from left to right.
# The gauge sits 15 pixels below the top of the strip.
local gw=60 gh=12 gsize
gsize=$(zs $gw $gh)
mask $gw $gh "roundrectangle 0.5,3 59.5,9 3,3" "$work/groove.png"
mask $gw $gh "roundrectangle 1.5,4 58.5,8 2,2" "$work/inner.png"
strip 15 $gw $gh "$work/g.png"
convert "$work/g.png" \( -size "$gsize" xc:"$frame" \) "$work/groove.png" -composite \
    \( -size "$gsize" xc:"rgb(12,12,12)" \) "$work/inner.png" -composite "$work/track.png"
save_png "$work/track.png" "$out/img_Progress$at.png"
convert -size "$gsize" gradient:"rgb(150,206,40)-rgb(84,130,6)" "$work/fillcolour.png"
convert "$work/g.png" \( -size "$gsize" xc:"rgb(60,86,16)" \) "$work/groove.png" -composite \
    "$work/fillcolour.png" "$work/inner.png" -composite "$work/fill.png"
save_png "$work/fill.png" "$out/img_Progress_Pos$at.png"

# --- stop panel picture -------------------------------------------------------
# 800 x 526, shown centred over the black picture while playback is stopped.
local W=800 H=526
convert -size "$(zs $((W - 2)) $((H - 2)))" radial-gradient:"rgb(38,37,37)-rgb(17,17,17)" \
    -bordercolor "$frame" -border "$(z 1)" "$work/ad.png"

# the television: antennas, a rounded body, a screen with a green play sign
local t=82   # top of the body's antenna joint
convert "$work/ad.png" \
    -stroke "$glyph" -strokewidth 7 -fill none -draw "${A}stroke-linecap round
        line 400,$((t + 28)) 360,$((t - 8))  line 400,$((t + 28)) 440,$((t - 8))" \
    -stroke none -fill "$glyph" \
    -draw "${A}circle 360,$((t - 8)) 360,$((t - 16))  circle 440,$((t - 8)) 440,$((t - 16))" \
    -fill "rgb(10,10,10)" -stroke "$glyph" -strokewidth 8 \
    -draw "${A}roundrectangle 284,$((t + 28)) 516,$((t + 174)) 20,20" \
    -stroke "$glyph" -strokewidth 7 -fill none \
    -draw "${A}stroke-linecap round line 362,$((t + 190)) 438,$((t + 190))" \
    "$work/ad.png"
# the screen: a soft top-lit gradient with a green glow behind the play sign
convert -size "$(zs 220 134)" gradient:"rgb(40,42,40)-rgb(14,14,14)" \
    \( -size "$(zs 220 134)" xc:black -fill "rgb(70,105,8)" -draw "${A}circle 114,67 114,117" \
    -blur "0x$(z 28)" \) \
    -compose screen -composite \
    \( -size "$(zs 220 134)" xc:black -fill white -draw "${A}roundrectangle 0,0 219,133 12,12" \) \
    -alpha off -compose copy_opacity -composite "$work/screen.png"
convert "$work/ad.png" "$work/screen.png" -geometry "$(zg 290 $((t + 34)))" -composite \
    -stroke none -fill "$accent" \
    -draw "${A}polygon 385,$((t + 67)) 385,$((t + 135)) 442,$((t + 101))" \
    "$work/ad.png"

convert "$work/ad.png" -font "$font" -gravity north \
    -fill "$white" -pointsize "$(z 54)" -kerning "$(z 8)" -annotate "$(zg 0 300)" "直播电视" \
    -fill "$caption" -pointsize "$(z 21)" -kerning "$(z 1)" -annotate "$(zg 0 378)" "播放已停止 · 按空格键继续播放" \
    "$work/ad.png"

# the link, drawn as a button with a green outline
convert -size "$(zs 240 44)" xc:none -font "$font" -pointsize "$(z 18)" -kerning "$(z 1)" -gravity center \
    -fill "rgba(112,168,12,0.10)" -stroke "$accent" -strokewidth 1.5 \
    -draw "${A}roundrectangle 1,1 238,42 21,21" \
    -stroke none -fill "rgb(150,206,40)" -annotate "-$(z 10)+0" "点击访问项目主页" \
    -stroke "rgb(150,206,40)" -strokewidth 2 -fill none \
    -draw "${A}stroke-linecap round stroke-linejoin round polyline 194,17 199,22 194,27" \
    "$work/link.png"
convert "$work/ad.png" "$work/link.png" -gravity north -geometry "$(zg 0 438)" -composite "$work/ad.png"
save_jpg "$work/ad.png" "$out/img_AD$at.jpg"

# --- toolbar banner ---------------------------------------------------------
# 385 x 29, placed about 7 pixels below the top of the strip.
local mw=385 mh=29
strip 7 $mw $mh "$work/more.png"
convert "$work/more.png" \
    -fill "rgba(255,255,255,0.035)" -stroke "$frame" -strokewidth 1 \
    -draw "${A}roundrectangle 0.5,2.5 384.5,26.5 12,12" \
    -stroke none -fill "$accent" -draw "${A}polygon 14,9 14,20 22,14.5" \
    -font "$font" -pointsize "$(z 14)" -gravity west \
    -fill "$white" -kerning "$(z 1)" -annotate "$(zg 30 0)" "更多频道与帮助" \
    -gravity east -fill "$caption" -kerning 0 -annotate "$(zg 30 0)" "访问项目主页" \
    -gravity northwest -stroke "$caption" -strokewidth 1.3 -fill none \
    -draw "${A}stroke-linecap round stroke-linejoin round
        polyline 361,11 364.5,14.5 361,18  polyline 366,11 369.5,14.5 366,18" \
    "$work/more.png"
save_jpg "$work/more.png" "$out/img_More$at.jpg"
}

draw_skin 1 ""
draw_skin 2 "@2x"
echo "skin pictures written to $out"
