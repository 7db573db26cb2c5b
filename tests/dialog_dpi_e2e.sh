#!/usr/bin/env bash
# The configuration dialog at 96, 144 and 192 DPI, as Windows' display scaling of 100, 150 and
# 200 % sets it: in a screenshot of the dialog the picture fills its frame as at 96 DPI, where
# it is bitmap 162 pixel for pixel, and at the higher DPIs it is scaled smoothly.
# Wine reads the DPI (LogPixels) when its session starts: each DPI runs in a copy of the prefix
# whose server is ended after the setting.
# Usage: dialog_dpi_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: dialog_dpi_e2e.sh ORVIK-KV27.SCR}
picture_file=${KV27_SOURCE_DIR:-$(dirname "$0")/..}/resources/config_picture.bmp
e2e_begin

ShowLimit=30
ExitLimit=10
# How far the picture's share of its frame may stray from that at 96 DPI.
ShareTolerance=0.02

e2e_own_prefix

# bbox SHOT [OPTION...]: WxH+X+Y of what the options leave white, in the shot's upper right,
# where the picture's frame is and nothing else.
bbox() {
    local shot=$1
    shift
    convert "$shot" -gravity NorthEast -crop 45%x50%+0+0 +repage -gravity NorthWest "$@" -format '%@' info: 2>/dev/null
}

# box_field BOX N: the Nth number (1 to 4: width, height, x, y) of WxH+X+Y.
box_field() { tr 'x+' '  ' <<<"$1" | cut -d' ' -f"$2"; }

# measure DPI: shoots the dialog; sets FrameBox, PictureBox (in the cropped corner) and Shot.
measure() {
    local dpi=$1 pid window
    FrameBox='' PictureBox='' Shot=$E2E_WORK/dialog-$dpi.png
    e2e_reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "$dpi"
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    # A fresh Wine session on a loaded two-core machine has once not shown the dialog at all;
    # one more start tells such a hiccup from a dialog that cannot open at this DPI.
    local try
    for try in 1 2; do
        e2e_start pid "$E2E_WORK/dialog-$dpi-$try.log" wine "$saver" /c
        window=$(e2e_wait_window --name '^ORVIK KV27 Bildschirmschoner Konfiguration' "$ShowLimit") && break
        e2e_log "$dpi DPI: no dialog after ${ShowLimit}s (start $try; saver $(e2e_running "$pid" && echo running || echo ended)); its output:"
        sed 's/^/    /' "$E2E_WORK/dialog-$dpi-$try.log" | tail -n 20 >&2
        e2e_log "visible windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
        e2e_end "$pid"
        window=
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    done
    if [ -z "$window" ]; then
        e2e_fail "$dpi DPI: no dialog"
        return 1
    fi
    sleep 1
    import -window "$window" "$Shot"
    [ -n "${KV27_SNAPSHOT_DIR:-}" ] && cp "$Shot" "$KV27_SNAPSHOT_DIR/dialog-$dpi.png"
    xdotool windowfocus --sync "$window" key Escape
    e2e_wait_exit "$pid" "$ExitLimit" || { e2e_fail "$dpi DPI: the dialog did not close"; e2e_end "$pid"; }
    # The frame: the outer edge of all that is not the dialog's face (its colour at the
    # dialog's corner). The picture: the same within the frame's etched double line.
    local face w h x y
    face=$(convert "$Shot" -format '%[pixel:p{1,1}]' info: 2>/dev/null)
    FrameBox=$(bbox "$Shot" -fill black -opaque "$face" -fill white +opaque black)
    read -r w h x y < <(tr 'x+' '  ' <<<"$FrameBox")
    PictureBox=$(bbox "$Shot" -crop "$((w - 4))x$((h - 4))+$((x + 2))+$((y + 2))" +repage \
        -fill black -opaque "$face" -fill white +opaque black)
    [ -n "$PictureBox" ] && PictureBox=$(awk -v b="$PictureBox" -v x="$x" -v y="$y" 'BEGIN {
        split(b, p, /[x+]/); printf "%dx%d+%d+%d", p[1], p[2], p[3] + x + 2, p[4] + y + 2 }')
    e2e_log "$dpi DPI: frame $FrameBox, picture $PictureBox"
    [ -n "$FrameBox" ] && [ -n "$PictureBox" ] || { e2e_fail "$dpi DPI: no frame or picture found"; return 1; }
}

# The picture's edges as shares of its frame: left, top, right and bottom margins and size.
shares() {
    awk -v f="$1" -v p="$2" 'BEGIN {
        split(f, a, /[x+]/); split(p, b, /[x+]/)
        printf "%.4f %.4f %.4f %.4f", (b[3] - a[3]) / a[1], (b[4] - a[4]) / a[2], b[1] / a[1], b[2] / a[2] }'
}

# The picture at its own pixels, as the dialog shows it at 96 DPI.
measure 96 || exit 1
reference=$(shares "$FrameBox" "$PictureBox")
e2e_expect_eq "96 DPI: the picture is the bitmap's size" 141x137 "${PictureBox%%+*}"
convert "$Shot" -gravity NorthEast -crop 45%x50%+0+0 +repage -gravity NorthWest \
    -crop "$PictureBox" +repage "$E2E_WORK/picture-96.png"
e2e_expect_eq "96 DPI: the picture is bitmap 162 pixel for pixel" 0 \
    "$(e2e_pixels_differing "$E2E_WORK/picture-96.png" "$picture_file")"

for dpi in 144 192; do
    measure "$dpi" || continue
    e2e_check "$dpi DPI: the picture fills its frame as at 96 DPI ($(shares "$FrameBox" "$PictureBox") against $reference)" \
        awk -v a="$(shares "$FrameBox" "$PictureBox")" -v b="$reference" -v t=$ShareTolerance 'BEGIN {
            split(a, x, " "); split(b, y, " ")
            for (i = 1; i <= 4; i++) if (x[i] - y[i] > t || y[i] - x[i] > t) exit 1 }'
    # Smooth: nearer the bitmap interpolated to that size than the bitmap's pixels repeated.
    shown=$E2E_WORK/picture-$dpi.png
    convert "$Shot" -gravity NorthEast -crop 45%x50%+0+0 +repage -gravity NorthWest \
        -crop "$PictureBox" +repage "$shown"
    size=${PictureBox%%+*}
    convert "$picture_file" -filter Triangle -resize "$size!" "$E2E_WORK/smooth-$dpi.png"
    convert "$picture_file" -sample "$size!" "$E2E_WORK/blocky-$dpi.png"
    smooth=$(compare -metric RMSE "$shown" "$E2E_WORK/smooth-$dpi.png" null: 2>&1 | cut -d' ' -f1)
    blocky=$(compare -metric RMSE "$shown" "$E2E_WORK/blocky-$dpi.png" null: 2>&1 | cut -d' ' -f1)
    e2e_check "$dpi DPI: scaled smoothly (off the interpolated picture by $smooth, the repeated one by $blocky)" \
        awk -v s="$smooth" -v b="$blocky" 'BEGIN { exit !(s < 0.7 * b) }'
done
