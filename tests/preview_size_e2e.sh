#!/usr/bin/env bash
# The built saver's preview at the size the display settings' pane shows it, 152 x 112,
# against a preview eight times as wide and high scaled down to it, both at frozen times
# with a still watch: textures minified from their mipmaps keep the small dial's print as calm
# as the large one's averaged down, where sampling the full-size textures alone scatters it
# into bright specks; and at each of four times each hand covers about a pixel or more all
# along it, where the minute hand, 0.69 pixel wide, once fell between two rows of pixels at
# :15 and :45 and vanished.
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
FrozenDay='2026-03-07'
FrozenTime="$FrozenDay 10:08:30"
# The saver reads the frozen time from this file, so one run shows several times.
TimeFile=$E2E_WORK/faketime
Faketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$Faketime" ] || { e2e_log "no $Faketime (package libfaketime)"; exit 77; }
Width=152 Height=112 Scale=8
LargeWidth=$((Width * Scale)) LargeHeight=$((Height * Scale))
# The dial below its centre in the small preview (window pixels, WxH+X+Y): print, numerals
# and the date window, and at ten past ten no hand.
DialWidth=52 DialHeight=23 DialX=50 DialY=59
# Root mean square difference (0 to 1) there of the small preview from the large one scaled
# down: 0.014 measured (four times as large), 0.034 with the textures minified from their
# full size alone.
MostDifference=0.022

# Every setting stored, so that no "Debug-Meldung" box comes first; the watch stands still.
e2e_reg_delete "$E2E_SETTINGS_KEY"
for setting in Bedienknoepfe=0 DeckelTextur=0 Helligkeit=100 Rotation=0 Rotationsart=2 Speed=50 Stopuhr=0 \
    Translation=0; do
    e2e_reg_add "$E2E_SETTINGS_KEY" "${setting%=*}" REG_DWORD "${setting#*=}"
done

# start_preview NAME WIDTH HEIGHT: a preview host with a client area of that size, on real
# time (so is the prefix's desktop process it may start), and the saver previewing in it at
# the time in the time file, read again at most once a second.
declare -A host_pids saver_pids
start_preview() {
    local name=$1 log=$E2E_WORK/$1-host.log line parent pid
    e2e_start pid "$log" wine "$host" "$(e2e_winpath "$E2E_WORK/close")" 60 "${2}x${3}"
    host_pids[$name]=$pid
    line=$(e2e_wait_line "$log" '^window ' "$ShowLimit") || e2e_give_up "$name: the preview host shows no window"
    read -r _ parent _ <<<"$line"
    e2e_start pid "$E2E_WORK/$name-saver.log" env FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1 \
        LD_PRELOAD="$Faketime" FAKETIME_TIMESTAMP_FILE="$TimeFile" FAKETIME_CACHE_DURATION=1 \
        wine "$saver" /p "$parent"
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

echo "$FrozenTime" >"$TimeFile"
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

# ---- Hands ------------------------------------------------------------------------------

# window_picture SHOT WIDTH HEIGHT OUT: the shot of a preview of that size with the row and
# column it lacks put back in black, so that its pixels stand where the window's do.
window_picture() {
    convert "$1" -gravity southeast -background black -extent "${2}x${3}" +repage "$4"
}

# show_time TIME STEM: sets the frozen time, waits for both previews to draw it (the saver
# reads the time file again within a second, and draws a still watch when a hand moves), and
# saves STEM-small.png, the small preview's frame, and STEM-reference.png, the large one's
# averaged down to the small size.
show_time() {
    echo "$FrozenDay $1" >"$TimeFile"
    sleep 2.5
    preview_shot "$Width" "$Height" "$E2E_WORK/shot.png" || e2e_give_up "the small preview's frame is gone"
    window_picture "$E2E_WORK/shot.png" "$Width" "$Height" "$2-small.png"
    preview_shot "$LargeWidth" "$LargeHeight" "$E2E_WORK/shot.png" || e2e_give_up "the large preview's frame is gone"
    window_picture "$E2E_WORK/shot.png" "$LargeWidth" "$LargeHeight" "$E2E_WORK/large-window.png"
    convert "$E2E_WORK/large-window.png" -scale "${Width}x${Height}!" "$2-reference.png"
}

# hand_width STEM AWAY PIVOT_X PIVOT_Y HEIGHT LENGTH WIDTH DEGREES FROM: prints the hand's
# mean width in pixels in the small preview, the least over its stretches of two pixels, and
# its width as modelled, all in pixels. The hand (pivot, height above the dial, length and
# width in dial units, turned DEGREES clockwise from 12) is what changes from frame STEM to
# frame AWAY, in which it alone is turned away, within 3 pixels of its axis from FROM dial
# units out to a pixel short of its tip. Each stretch shows the modelled width times the
# change there in the small preview over the change in the reference; the front view's
# projection (60 degrees upright, camera 6 away, dial 0.148 in front of the origin, model
# scaled by 0.4) places the hand.
hand_width() {
    local stem=$1 away=$2
    shift 2
    for picture in "$stem-small.png" "$away-small.png" "$stem-reference.png" "$away-reference.png"; do
        convert "$picture" -alpha off -depth 8 txt:-
    done | awk -v W="$Width" -v H="$Height" -v px="$1" -v py="$2" -v z="$3" -v len="$4" -v width="$5" \
        -v degrees="$6" -v inner="$7" '
        function screen(u, zz, half) { return half + 0.4 * u / (6 - 0.148 - 0.4 * zz) * 1.7320508 * H / 2 }
        function abs(v) { return v < 0 ? -v : v }
        BEGIN {
            r = degrees * 3.14159265 / 180
            ax = screen(px, z, W / 2); ay = screen(py, z, H / 2)
            tx = screen(px + len * sin(r), z, W / 2); ty = screen(py + len * cos(r), z, H / 2)
            L = sqrt((tx - ax) ^ 2 + (ty - ay) ^ 2); dx = (tx - ax) / L; dy = (ty - ay) / L
            from = inner * L / len; stretches = int((L - 1 - from) / 2); modelled = width * L / len
        }
        /^#/ { picture++; next }
        {
            split($1, at, /[,:]/); gsub(/[()]/, "", $2); split($2, c, ",")
            level[picture, at[1], at[2]] = c[1] + c[2] + c[3]
        }
        END {
            for (y = 0; y < H; y++)
                for (x = 0; x < W; x++) {
                    cx = x + 0.5 - ax; cy = H - y - 0.5 - ay
                    along = cx * dx + cy * dy; k = int((along - from) / 2)
                    if (along < from || k >= stretches || abs(cy * dx - cx * dy) > 3)
                        continue
                    shown[k] += abs(level[1, x, y] - level[2, x, y])
                    truth[k] += abs(level[3, x, y] - level[4, x, y])
                }
            least = 99; sum = 0
            for (k = 0; k < stretches; k++) {
                w = truth[k] > 0 ? modelled * shown[k] / truth[k] : 0
                sum += w; if (w < least) least = w
            }
            printf "%.2f %.2f %.2f\n", stretches ? sum / stretches : 0, stretches ? least : 0, modelled
        }'
}

# A table of times, each centre hand horizontal at one of them and upright at another. At
# each, the hour hand is turned away by six hours and half a minute (which turns the small
# seconds away too), the minute hand by half an hour. The stopwatch stands at zero: its hand
# covers the minute hand at 6:00, which is not measured there (-). Hour hand from 0.7 out, clear
# of the resting stopwatch hand and its tail; minute hand beyond the hour hand's reach.
while read -r time hours minutes seconds hourAway minuteAway; do
    stem=$E2E_WORK/${time//:/}
    show_time "$time" "$stem"
    show_time "$hourAway" "$stem-hour"
    [ "$minuteAway" != - ] && show_time "$minuteAway" "$stem-minute"
    checks=("hour 0 0 0.081 1.6 0.15 $hours 0.7 $stem-hour"
        "small-seconds 1.2384 0.7224 0.036 0.8 0.04 $seconds 0.15 $stem-hour")
    [ "$minuteAway" != - ] && checks+=("minute 0 0 0.162 2.36 0.1 $minutes 1.75 $stem-minute")
    for check in "${checks[@]}"; do
        read -r hand pivotX pivotY height length width degrees from away <<<"$check"
        read -r mean least modelled < <(hand_width "$stem" "$away" "$pivotX" "$pivotY" "$height" "$length" \
            "$width" "$degrees" "$from")
        e2e_check "at $time the $hand hand covers about a pixel all along (mean $mean, least $least, modelled $modelled)" \
            awk -v mean="$mean" -v least="$least" -v modelled="$modelled" 'BEGIN {
                wide = modelled > 1 ? modelled : 1
                exit !(least >= 0.4 && mean >= (0.8 * modelled > 0.8 ? 0.8 * modelled : 0.8) && mean <= wide + 1.5)
            }'
    done
done <<'TIMES'
03:45:15 112.5 271.5 90 09:45:45 04:15:15
09:15:45 277.5 94.5 270 15:16:15 09:45:45
12:30:30 15 183 180 18:31:00 13:00:30
06:00:00 180 0 0 12:00:30 -
TIMES

touch "$E2E_WORK/close"
for name in small large; do
    e2e_wait_exit "${saver_pids[$name]}" 10 || e2e_fail "$name: the preview still runs after its host closed"
    e2e_wait_exit "${host_pids[$name]}" 10 || e2e_fail "$name: the preview host still runs after closing"
done
