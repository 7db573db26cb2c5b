#!/usr/bin/env bash
# The real saver over midnight, at a local time set with faketime: the date under the dial's
# window turns to the new day in the running saver, since every frame reads the clock at its
# start, and then shows what a saver started on the new day shows. The watch stands still, so
# the saver swaps about once a second, not thirty times: Wine's wgl trace counts the swaps.
# Usage: midnight_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: midnight_e2e.sh ORVIK-KV27.SCR}
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

# A still watch facing the viewer: its date window stands below the middle of the screen.
key='HKCU\Software\Mirowald\OrvikKV27'
e2e_reg_delete "$key"
for setting in Rotation Translation Stopuhr Bedienknoepfe; do
    e2e_reg_add "$key" "$setting" REG_DWORD 0
done
export TZ=UTC

# date_window_shot FILE: the screen around the dial's date window.
date_window_shot() {
    local size width height
    size=$(xdotool getdisplaygeometry)
    width=${size% *} height=${size#* }
    # The window lies 0.845 of the dial radius below the dial centre: about 0.13 of the screen
    # height for the fixed 60-degree camera.
    import -window root -crop "48x48+$((width / 2 - 24))+$((height / 2 + height * 13 / 100 - 24))" +repage "$1" 2>/dev/null
}

# run_saver_at TIME SHOT... : starts the saver at TIME and, for each SHOT ("name:seconds"),
# saves a shot once that many seconds have passed since the start, and at least a second
# after the window showed; the seconds each shot was taken at go to shot_time[name]. Then a
# key closes the saver. The swaps per second from the first shot to the last go to
# swap_rate[TIME]: past the first paints, over midnight.
declare -A shot_time swap_rate
run_saver_at() {
    local start=$1 entry window pid desktop launched now due log first_swaps first_ns
    shift
    log="$E2E_WORK/saver-${start//[^0-9]/}.log"
    # The prefix's desktop process ends a while after its last program. Started here on real
    # time when it has: one the saver started would run on the faked clock, and the saver would
    # then not end after its window goes.
    e2e_start desktop "$E2E_WORK/desktop.log" wine explorer.exe /desktop
    sleep 1
    e2e_pointer_to_centre
    launched=$(date +%s%N)
    e2e_start pid "$log" env WINEDEBUG=trace+wgl faketime -f "@$start" wine "$saver" /s
    if ! window=$(e2e_wait_window --name '^Screen Saver$' 30); then
        e2e_fail "$start: no saver window"
        e2e_end "$pid"
        return
    fi
    sleep 1
    for entry in "$@"; do
        due=$((launched + ${entry#*:} * 1000000000))
        now=$(date +%s%N)
        [ "$now" -lt "$due" ] && sleep "$(((due - now) / 1000000000)).$(printf '%09d' $(((due - now) % 1000000000)))"
        shot_time[${entry%%:*}]=$((($(date +%s%N) - launched) / 1000000000))
        date_window_shot "$E2E_WORK/${entry%%:*}.png"
        if [ -z "${first_ns:-}" ]; then
            first_ns=$(date +%s%N) first_swaps=$(grep -c 'wglSwapBuffers' "$log")
        fi
    done
    swap_rate[$start]=$(awk -v n=$(($(grep -c 'wglSwapBuffers' "$log") - first_swaps)) \
        -v ns=$(($(date +%s%N) - first_ns)) 'BEGIN { if (ns > 1e10) printf "%.1f", n / (ns / 1e9) }')
    xdotool windowfocus --sync "$window" key space 2>/dev/null
    if e2e_wait_exit "$pid" 10; then
        e2e_expect_eq "$start: exit code" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "$start: the saver still runs after a key"
        e2e_end "$pid"
    fi
    e2e_end "$desktop"
}

# Twenty seconds before midnight leave room for a slow first start; the shot after midnight
# comes six seconds past it.
run_saver_at '2026-03-07 23:59:40' before:3 after:26
run_saver_at '2026-03-08 00:00:20' newday:2
if [ "${shot_time[before]:-99}" -ge 18 ]; then
    e2e_fail "the saver took too long to show: its first shot came ${shot_time[before]:-?} s after the start"
fi

before_after=$(e2e_pixels_differing "$E2E_WORK/before.png" "$E2E_WORK/after.png")
after_newday=$(e2e_pixels_differing "$E2E_WORK/after.png" "$E2E_WORK/newday.png")
e2e_log "pixels changed over midnight: $before_after; after midnight against a start on the 8th: $after_newday"
e2e_check "the date changes at midnight" [ "${before_after:-0}" -gt 40 ]
e2e_check "the running saver shows the new day as a new start does" [ "${after_newday:-9999}" -le 8 ]
e2e_check "the date window shows print" [ "$(e2e_brightest "$E2E_WORK/newday.png" | cut -c1-3)" != "0" ]
# A still watch swaps once a second (thirty times when every tick draws): over the 23 s between
# the first run's shots.
e2e_check "the still watch swaps ${swap_rate['2026-03-07 23:59:40']:-?} times a second" \
    awk -v r="${swap_rate['2026-03-07 23:59:40']:-0}" 'BEGIN { exit !(r >= 0.7 && r <= 1.5) }'

