#!/usr/bin/env bash
# Start-up time: from launching the saver in saver mode (/s) to its first frame on the X
# screen, beside a bare GL program's (frame_bench --bare-window: a full-screen window cleared
# to grey), under an Xvfb display and a Wine prefix of its own. Polls screenshots, so the
# figures are good to about one capture (~0.1 s). Run by hand after a build:
#     bash bench/startup_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"

build=${1:-$(kv27_build_dir)}
rounds=${2:-3}
saver="$build/orvik-kv27.scr"
bare="$build/bench/frame_bench.exe"
[ -f "$saver" ] && [ -f "$bare" ] || { kv27_log "build first: $saver or $bare missing"; exit 1; }

work=$(mktemp -d /tmp/kv27-startup.XXXXXX)
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    kv27_stop_wine
    kv27_stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

kv27_start_xvfb 1280x1024x24
kv27_start_wine "$work/wineprefix"
# Settings present, so no announcement box holds up the saver's start.
wine reg add 'HKCU\Software\Mirowald\OrvikKV27' /v Speed /t REG_DWORD /d 50 /f >/dev/null 2>&1

now_ms() { date +%s%3N; }

# 1 when the middle of the X window holds anything but black.
window_lit() {
    xwd "$@" -silent 2>/dev/null | convert xwd:- -gravity center -crop 400x400+0+0 +repage \
        -format '%[fx:maxima>0.05 ? 1 : 0]' info: 2>/dev/null || echo 0
}

# A frame counts as shown once the middle of the X screen is lit.
screen_lit() { window_lit -root; }

wait_until_dark() {
    local i
    for i in $(seq 100); do
        [ "$(screen_lit)" = 0 ] && return 0
        sleep 0.1
    done
}

# Launches `wine ARGS...`, polls until the screen is lit, prints the milliseconds taken, then
# ends the program: the saver through a key press, the bare window closes itself.
time_to_first_frame() {
    local start elapsed=
    wait_until_dark
    start=$(now_ms)
    wine "$@" >/dev/null 2>&1 &
    program_pid=$!
    while kill -0 "$program_pid" 2>/dev/null; do
        if [ "$(screen_lit)" = 1 ]; then
            elapsed=$(($(now_ms) - start))
            break
        fi
        [ $(($(now_ms) - start)) -gt 60000 ] && break
    done
    if window=$(xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | head -n 1) && [ -n "$window" ]; then
        xdotool windowfocus --sync "$window" key space 2>/dev/null || true
    fi
    local i
    for i in $(seq 150); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    echo "${elapsed:-none}"
}

median() { printf '%s\n' "$@" | grep -v none | sort -n | awk '{v[NR] = $1} END {print NR ? v[int((NR + 1) / 2)] : "none"}'; }

bare_times=() saver_times=()
printf '%-6s %-28s %s\n' round program 'ms to first frame'
for round in $(seq "$rounds"); do
    bare_times+=("$(time_to_first_frame "$bare" --bare-window)")
    printf '%-6s %-28s %s\n' "$round" "bare GL window" "${bare_times[-1]}"
    saver_times+=("$(time_to_first_frame "$saver" /s)")
    printf '%-6s %-28s %s\n' "$round" "orvik-kv27.scr /s" "${saver_times[-1]}"
done
bare_median=$(median "${bare_times[@]}") saver_median=$(median "${saver_times[@]}")
printf 'medians: bare %s ms, saver %s ms' "$bare_median" "$saver_median"
[ "$bare_median" != none ] && [ "$saver_median" != none ] &&
    awk -v s="$saver_median" -v b="$bare_median" 'BEGIN {printf ", ratio %.2f", s / b}'
echo
