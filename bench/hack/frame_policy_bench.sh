#!/usr/bin/env bash
# When the native hack draws, and what that costs: the turning watch (the defaults), a still
# watch (--no-rotate), a still watch with its stopwatch running, and a still watch with the
# frame rate shown, each full screen (--root) on an Xvfb display of its own. Frames a second
# as the preloaded swap counter counts them, CPU seconds a second from /proc, and both as a
# ratio against the turning watch of the same round; medians over interleaved rounds.
# The turning watch's cost follows its turn, so it is measured over TURNS whole turns counted
# in frames (720 a turn at the default speed, about 24 s); the still cases, whose picture
# changes only with the time, for as long as the round's turning watch took.
# Usage: bash bench/hack/frame_policy_bench.sh [BUILD_DIR [ROUNDS [TURNS]]]
# (BUILD_DIR with the tests built, build/linux by default: the counter is one of them).
set -euo pipefail
source "$(dirname "$0")/../../tools/common.sh"
build=${1:-$KV27_ROOT/build/linux}
rounds=${2:-3}
turns=${3:-1}
turn_frames=$((turns * 720))  # 360 degrees in steps of 0.5 at the default speed of 50
hack=$build/orvik-kv27
counter=$build/tests/libkv27_swap_counter.so
[ -x "$hack" ] && [ -f "$counter" ] || { kv27_log "build $build with its tests first (kv27_build_native linux)"; exit 1; }

work=$(mktemp -d /tmp/kv27-frame-policy.XXXXXX)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; kv27_stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT
kv27_start_xvfb 1280x1024x24 -noreset

names=(turning still stopwatch fps)
declare -A options=([turning]="" [still]="--no-rotate" [stopwatch]="--no-rotate --stopwatch"
                    [fps]="--no-rotate --fps")
ticks=$(getconf CLK_TCK)

# The CPU time of the process so far, in clock ticks (user + system, all its threads).
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
swaps() { cat "$work/swaps" 2>/dev/null || echo 0; }

now() { date +%s.%N; }

# One measurement over FRAMES frames, or with FRAMES 0 over SECONDS: prints
# "SWAPS_PER_SECOND CPU_SECONDS_PER_SECOND SWAPS SECONDS".
measure() {
    local frames=$2 seconds=$3
    # shellcheck disable=SC2086
    LD_PRELOAD=$counter KV27_SWAP_COUNT_FILE=$work/swaps "$hack" --root $1 &
    pid=$!
    sleep 1  # past the start and the first frames
    local swaps0 cpu0 start swaps1 cpu1 end
    swaps0=$(swaps) cpu0=$(cpu_ticks "$pid") start=$(now)
    if [ "$frames" -gt 0 ]; then
        while [ $(($(swaps) - swaps0)) -lt "$frames" ] && kill -0 "$pid" 2>/dev/null; do sleep 0.02; done
    else
        sleep "$seconds"
    fi
    swaps1=$(swaps) cpu1=$(cpu_ticks "$pid") end=$(now)
    kill "$pid" && wait "$pid" 2>/dev/null || true
    pid=
    rm -f "$work/swaps"
    awk -v s="$((swaps1 - swaps0))" -v c="$((cpu1 - cpu0))" -v t0="$start" -v t1="$end" -v hz="$ticks" \
        'BEGIN { t = t1 - t0; printf "%.2f %.3f %d %.1f\n", s / t, c / hz / t, s, t }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for ((round = 1; round <= rounds; round++)); do
    turn_seconds=0
    for name in "${names[@]}"; do
        if [ "$name" = turning ]; then
            read -r rate cpu frames took <<<"$(measure "${options[$name]}" "$turn_frames" 0)"
            turn_seconds=$took
        else
            read -r rate cpu frames took <<<"$(measure "${options[$name]}" 0 "$turn_seconds")"
        fi
        echo "$round $name $rate $cpu $frames" >>"$work/results"
        kv27_log "round $round $name: $rate frames/s, $cpu CPU s/s, $frames frames in $took s"
    done
done
kv27_log "$rounds rounds; the turning watch over $turns turn(s), $turn_frames frames, the rest as long"


printf '%-10s %10s %10s %14s %14s\n' case frames/s "CPU s/s" "frames ratio" "CPU ratio"
for name in "${names[@]}"; do
    rate=$(awk -v n="$name" '$2 == n { print $3 }' "$work/results" | median)
    cpu=$(awk -v n="$name" '$2 == n { print $4 }' "$work/results" | median)
    # Ratios per round against that round's turning watch, then their median.
    frame_ratio=$(awk -v n="$name" '$2 == "turning" { t[$1] = $3 } $2 == n { r[$1] = $3 }
        END { for (k in r) if (t[k] > 0) printf "%.3f\n", r[k] / t[k] }' "$work/results" | median)
    cpu_ratio=$(awk -v n="$name" '$2 == "turning" { t[$1] = $4 } $2 == n { r[$1] = $4 }
        END { for (k in r) if (t[k] > 0) printf "%.3f\n", r[k] / t[k] }' "$work/results" | median)
    printf '%-10s %10s %10s %14s %14s\n' "$name" "$rate" "$cpu" "$frame_ratio" "$cpu_ratio"
done
