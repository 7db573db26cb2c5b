#!/usr/bin/env bash
# The built saver's preview at the size the display settings' pane shows it, 152 x 112,
# against a preview four times as wide and high scaled down to it, both at one frozen time
# with a still watch: textures minified from their mipmaps keep the small dial's print as calm
# as the large one's averaged down, where sampling the full-size textures alone scatters it
# into bright specks.
# Wine renders a child window's GL frames into an X window of its own, a child of a 1 x 1
# window parked at (-1, -1), and never onto the screen: the frames are read from that window
# with `import -window` (xwd reads the screen's pixels at its place instead), less its first
# row and column, which lie off the screen.
# Usage: preview_size_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver; KV27_BINARY_DIR names the build).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: preview_size_e2e.sh ORVIK-KV27.SCR}
host=$(e2e_preview_host "$saver") || exit 1
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

ShowLimit=30
FrozenTime='2026-03-07 10:08:30'
Width=152 Height=112 Scale=4
LargeWidth=$((Width * Scale)) LargeHeight=$((Height * Scale))
# The dial below its centre in the small preview (window pixels, WxH+X+Y): print, numerals
# and the date window, and at ten past ten no hand.
DialWidth=52 DialHeight=23 DialX=50 DialY=59
# Root mean square difference (0 to 1) there of the small preview from the large one scaled
# down: 0.014 measured, 0.034 with the textures minified from their full size alone.
MostDifference=0.022

# Every setting stored, so that no "Debug-Meldung" box comes first; the watch stands still.
e2e_reg_delete "$E2E_SETTINGS_KEY"
for setting in Bedienknoepfe=0 DeckelTextur=0 Helligkeit=100 Rotation=0 Rotationsart=2 Speed=50 Stopuhr=0 \
    Translation=0; do
    e2e_reg_add "$E2E_SETTINGS_KEY" "${setting%=*}" REG_DWORD "${setting#*=}"
done

# start_preview NAME WIDTH HEIGHT: a preview host with a client area of that size, on real
# time (so is the prefix's desktop process it may start), and the saver previewing in it at
# the frozen time.
declare -A host_pids saver_pids
start_preview() {
    local name=$1 log=$E2E_WORK/$1-host.log line parent pid
    e2e_start pid "$log" wine "$host" "$(e2e_winpath "$E2E_WORK/close")" 60 "${2}x${3}"
    host_pids[$name]=$pid
    line=$(e2e_wait_line "$log" '^window ' "$ShowLimit") || e2e_give_up "$name: the preview host shows no window"
    read -r _ parent _ <<<"$line"
    e2e_start pid "$E2E_WORK/$name-saver.log" env FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
        faketime -f "$FrozenTime" wine "$saver" /p "$parent"
    saver_pids[$name]=$pid
}

# preview_shot WIDTH HEIGHT FILE: saves the frame in Wine's parked window of that size as FILE
# once the watch shows in it; fails if it does not within the limit.
preview_shot() {
    local size="${1}x${2}+0+0" file=$3 i window
    for ((i = 0; i < ShowLimit * 5; i++)); do
        window=$(xwininfo -root -tree |
            awk -v size="$size" 'NF >= 2 && $(NF - 1) == size && $NF == "+-1+-1" { print $1; exit }')
        if [ -n "$window" ] && import -window "$window" "$file" 2>/dev/null &&
            [ "$(e2e_brightest "$file" | cut -c1-3)" != "0" ]; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# dial_crop FILE WIDTH HEIGHT SCALE OUT: the dial below its centre from a shot of a preview of
# WIDTH x HEIGHT (the dial's place times SCALE), less the rows and columns the shot lacks.
dial_crop() {
    local file=$1 width=$2 height=$3 scale=$4 out=$5 shot_width shot_height
    read -r shot_width shot_height < <(identify -format '%w %h' "$file")
    convert "$file" -crop "$((DialWidth * scale))x$((DialHeight * scale))+$((DialX * scale - width + shot_width))+$((DialY * scale - height + shot_height))" \
        +repage "$out"
}

start_preview small "$Width" "$Height"
start_preview large "$LargeWidth" "$LargeHeight"
preview_shot "$Width" "$Height" "$E2E_WORK/small.png" ||
    e2e_give_up "no frame of the small preview (a 'Debug-Meldung' box waiting?)"
preview_shot "$LargeWidth" "$LargeHeight" "$E2E_WORK/large.png" || e2e_give_up "no frame of the large preview"
# The first frames may come before every texture is in: a still watch at a frozen time draws
# the same frame every second, so the shots a second later are final.
sleep 1.5
preview_shot "$Width" "$Height" "$E2E_WORK/small.png" || e2e_give_up "the small preview's frame is gone"
preview_shot "$LargeWidth" "$LargeHeight" "$E2E_WORK/large.png" || e2e_give_up "the large preview's frame is gone"

dial_crop "$E2E_WORK/small.png" "$Width" "$Height" 1 "$E2E_WORK/small-dial.png"
dial_crop "$E2E_WORK/large.png" "$LargeWidth" "$LargeHeight" "$Scale" "$E2E_WORK/large-dial.png"
convert "$E2E_WORK/large-dial.png" -scale "${DialWidth}x${DialHeight}!" "$E2E_WORK/large-dial-down.png"
difference=$(compare -metric RMSE "$E2E_WORK/small-dial.png" "$E2E_WORK/large-dial-down.png" null: 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
e2e_check "the dial of the ${Width} x ${Height} preview is the large one's scaled down (difference ${difference:-?})" \
    awk -v d="${difference:-1}" -v most="$MostDifference" 'BEGIN { exit !(d <= most) }'
# Light print on the dark dial (0.38 at its brightest): the two crops are not both empty.
e2e_check "the dial shows print" \
    awk -v b="$(e2e_brightest "$E2E_WORK/large-dial-down.png")" 'BEGIN { exit !(b >= 0.25) }'

touch "$E2E_WORK/close"
for name in small large; do
    e2e_wait_exit "${saver_pids[$name]}" 10 || e2e_fail "$name: the preview still runs after its host closed"
    e2e_wait_exit "${host_pids[$name]}" 10 || e2e_fail "$name: the preview host still runs after closing"
done
