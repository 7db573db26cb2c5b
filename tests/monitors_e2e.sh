#!/usr/bin/env bash
# One whole watch on every monitor: the built saver, still (no rotation, drift or crown), on
# desks of two monitors made from one Xvfb screen split into RandR monitors. On each monitor
# the watch is whole (clear of the monitor's edges), centred, round and as large against the
# monitor's shorter side as on a lone monitor; nothing is lit outside the monitors. Then the
# watch drifting fast beside a portrait monitor: in every shot whole on each monitor.
# Each desk runs on an X server and in a copy of the Wine prefix of its own: Wine reads the
# monitors once, when its session starts, and only with its XRandR path off.
# Usage: monitors_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=../tools/common.sh
source "$(dirname "$0")/../tools/common.sh"
saver=${1:?usage: monitors_e2e.sh ORVIK-KV27.SCR}
e2e_begin

ShowLimit=30
ExitLimit=10
# The watch's width against its monitor's height on a lone monitor (424 of 1024 pixels); a
# portrait monitor sees as far across as a landscape one sees up and down.
LoneMonitorRatio=0.414
# Shots of the drifting watch and the time between them: at speed 100 the drift's first
# angle turns 15 degrees a second.
DriftShots=10
DriftShotGap=0.5
# How far a watch's centre may lie from its monitor's centre, in pixels.
CentreTolerance=3

e2e_own_prefix
e2e_reg_add 'HKCU\Software\Wine\X11 Driver' UseXRandR REG_SZ N
# still: the settings of the still watch; drift: drifting at full speed, turning, with the crown.
use_settings() {
    local value
    for value in Rotation Translation Bedienknoepfe; do
        e2e_reg_add "$E2E_SETTINGS_KEY" "$value" REG_DWORD "$([ "$1" = drift ] && echo 1 || echo 0)"
    done
    e2e_reg_add "$E2E_SETTINGS_KEY" Speed REG_DWORD 100
    DeskMode=$1
}
use_settings still

# The watch's lit box within one monitor of the screenshot, as WxH+X+Y relative to the monitor.
lit_box() { convert "$1" -crop "$2" +repage -threshold 2% -format '%@' info: 2>/dev/null; }

# check_monitor DESK SHOT NAME WxH+X+Y: the checks of one monitor's watch; a drifting one
# only has to be whole.
check_monitor() {
    local desk=$1 shot=$2 name=$3 geometry=$4 box
    local mw=${geometry%%x*} rest=${geometry#*x}
    local mh=${rest%%+*}
    local side=$((mw < mh ? mw : mh))
    box=$(lit_box "$shot" "$geometry")
    if ! [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
        e2e_fail "$desk, $name: no watch (lit box '${box}')"
        return
    fi
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    e2e_check "$desk, $name: the watch is whole, clear of the edges ($box in ${mw}x${mh})" \
        test "$x" -gt 0 -a "$y" -gt 0 -a $((x + w)) -lt "$mw" -a $((y + h)) -lt "$mh"
    [ "$DeskMode" = drift ] && return
    e2e_check "$desk, $name: centred (box centre $((2 * x + w))/2, $((2 * y + h))/2 for $mw/2, $mh/2)" \
        awk -v dx=$((2 * x + w - mw)) -v dy=$((2 * y + h - mh)) -v t=$CentreTolerance \
        'BEGIN { exit !(dx <= 2 * t && dx >= -2 * t && dy <= 2 * t && dy >= -2 * t) }'
    e2e_check "$desk, $name: round and as large as on a lone monitor ($w x $h against $side)" \
        awk -v w="$w" -v h="$h" -v side="$side" -v r=$LoneMonitorRatio \
        'BEGIN { d = w - h; exit !(d <= 2 && d >= -2 && w / side > r - 0.01 && w / side < r + 0.01) }'
}

# check_shot DESK SHOT MONITOR...: every monitor's checks, and nothing lit outside the
# monitors (DeskMonitors: the -draw arguments that black them out).
check_shot() {
    local desk=$1 shot=$2 entry name geometry outside
    shift 2
    for entry in "$@"; do
        IFS=: read -r name geometry _ <<<"$entry"
        check_monitor "$desk" "$shot" "$name" "$geometry"
    done
    outside=$(convert "$shot" -fill black "${DeskMonitors[@]}" -format '%[fx:maxima]' info: 2>/dev/null)
    e2e_expect_eq "$desk: nothing lit outside the monitors" 0 "$outside"
}

# run_desk NAME SCREEN MONITOR...: each MONITOR as NAME:WxH+X+Y[:primary]; the first is the
# Xvfb screen's own output. Runs the saver on that desk and checks the screenshot.
run_desk() {
    local desk=$1 screen=$2 entry name geometry output=screen pid shot i
    DeskMonitors=()
    shift 2
    kv27_start_xvfb "${screen}x24" -noreset || { e2e_fail "$desk: no Xvfb"; return; }
    local xvfb=$KV27_XVFB_PID
    for entry in "$@"; do
        IFS=: read -r name geometry primary <<<"$entry"
        local w=${geometry%%x*} rest=${geometry#*x}
        local h=${rest%%+*} at=${rest#*+}
        [ "$primary" = primary ] && name="*$name"
        xrandr --setmonitor "$name" "$w/$((w * 265 / 1000))x$h/$((h * 265 / 1000))+$at" "$output" >/dev/null 2>&1
        output=none
        DeskMonitors+=(-draw "rectangle ${at%+*},${at#*+} $((${at%+*} + w - 1)),$((${at#*+} + h - 1))")
    done
    e2e_log "$desk: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
    wineserver -k 2>/dev/null
    xdotool mousemove 1 1
    e2e_start pid "$E2E_WORK/$desk.log" wine "$saver" /s
    if e2e_wait_window --name '^Screen Saver$' "$ShowLimit" >/dev/null; then
        sleep 2
        if [ "$DeskMode" = drift ]; then
            # Shot after shot first, the checks after, so the shots span the drift evenly.
            for ((i = 1; i <= DriftShots; i++)); do
                import -window root "$E2E_WORK/$desk-$i.png"
                sleep "$DriftShotGap"
            done
            for ((i = 1; i <= DriftShots; i++)); do
                check_shot "$desk, shot $i" "$E2E_WORK/$desk-$i.png" "$@"
            done
        else
            shot=$E2E_WORK/$desk.png
            import -window root "$shot"
            [ -n "${KV27_SNAPSHOT_DIR:-}" ] && cp "$shot" "$KV27_SNAPSHOT_DIR/monitors-$desk.png"
            check_shot "$desk" "$shot" "$@"
        fi
        xdotool mousemove_relative -- 40 40
        if e2e_wait_exit "$pid" "$ExitLimit"; then
            e2e_expect_eq "$desk: exit code after a mouse move" 0 "$E2E_EXIT_CODE"
        else
            e2e_fail "$desk: the saver still runs after a mouse move"
        fi
    else
        e2e_fail "$desk: no saver window"
    fi
    e2e_end "$pid"
    wineserver -k 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
}

# Side by side, the shorter monitor on the right.
run_desk side-by-side 2304x1024 LEFT:1280x1024+0+0 RIGHT:1024x768+1280+0
# The primary monitor on the right: Windows puts the left one at negative coordinates.
run_desk left-of-primary 2304x1024 LEFT:1024x768+0+0 RIGHT:1280x1024+1024+0:primary
# Stacked, the smaller one below and set in from the left.
run_desk stacked 1280x1792 TOP:1280x1024+0+0 BOTTOM:1024x768+128+1024
# A portrait monitor beside a landscape one, the landscape one lower down; still, then drifting.
run_desk portrait 3000x1920 PORTRAIT:1080x1920+0+0 LANDSCAPE:1920x1080+1080+420
use_settings drift
run_desk portrait-drifting 3000x1920 PORTRAIT:1080x1920+0+0 LANDSCAPE:1920x1080+1080+420
