#!/usr/bin/env bash
# Draws the pictures of the navigation page into factory/files/Navigator/images (ImageMagick and
# the Noto Sans CJK font). Run again only when the pictures are to change.
set -euo pipefail
cd "$(dirname "$0")/.."
out=factory/files/Navigator/images
mkdir -p "$out"
font=$(fc-match -f '%{file}' 'Noto Sans CJK SC:style=Bold')

# name glyph top-colour bottom-colour
icons=(
  "wldwml 客 #5b9bd5 #2e6db4"
  "cpml 品 #5b9bd5 #2e6db4"
  "skkd 收 #ef8a62 #d35400"
  "yskd 应 #ef6f6c #c0392b"
  "kpdj 票 #f4b350 #d68910"
  "fkkd 付 #58c28a #1e8449"
  "yfkd 应 #48b5a6 #117a65"
  "spdj 票 #7fc97f #27ae60"
  "xtsz 设 #8e9eab #566573"
  "wdsz 我 #8e9eab #566573"
  "dypz 印 #8e9eab #566573"
  "jszhtj 户 #a991d4 #6c3483"
  "ysyfhzz 汇 #5dade2 #1f618d"
  "dqtx 期 #f1948a #b03a2e"
)
for spec in "${icons[@]}"; do
  read -r name glyph top bottom <<<"$spec"
  convert -size 64x64 xc:none \
    \( -size 60x60 gradient:"$top"-"$bottom" \) -geometry +2+2 -composite \
    \( -size 64x64 xc:none -fill white -draw "roundrectangle 2,2 61,61 14,14" \) \
    -compose DstIn -composite -compose Over \
    -font "$font" -pointsize 30 -fill white -gravity center -annotate +0+0 "$glyph" \
    -strip "$out/$name.png"
done

# Arrows: green between the receivable bills, blue between the bands, red between the payables.
arrow() { # name colour rotation
  convert -size 48x24 xc:none -fill "$2" -stroke none \
    -draw "rectangle 2,9 32,15" -draw "polygon 30,3 46,12 30,21" \
    -rotate "$3" -strip "$out/$1.png"
}
arrow g_arrow_right "#27ae60" 0
arrow g_arrow_left "#27ae60" 180
arrow r_arrow_right "#c0392b" 0
arrow r_arrow_left "#c0392b" 180
arrow b_arrow_bottom "#2e86c1" 90
arrow b_arrow_top "#2e86c1" 270
