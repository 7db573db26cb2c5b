#!/usr/bin/env bash
# The saver and the hack against the bare window, over whole turns of the watch, in one run:
# on one Xvfb display of 1280 x 1024 (or SIZE) and a Wine prefix of its own, each round runs
# saver_bench (the bare window, then the saver at its defaults) and then saver_cpu (the hack
# presenting as it does, then the bare GLX loop at its rate), so the two programs and their
# references alternate through the machine's changing load. Each measurement spans TURNS
# whole turns counted in frames (720 a turn at the default speed, about 24 s), since the
# watch's cost follows its turn; each ratio is against the bare reference of its own round.
# Prints every round and the medians. Run by hand after both builds:
#     bash bench/whole_turns_bench.sh [ROUNDS [TURNS [SIZE]]]
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"

rounds=${1:-3}
turns=${2:-1}
size=${3:-1280x1024x24}
saver_bench="$KV27_ROOT/build/mingw/bench/saver_bench.exe"
saver_cpu="$KV27_ROOT/build/linux/bench/hack/saver_cpu"
[ -f "$saver_bench" ] && [ -x "$saver_cpu" ] ||
    { kv27_log "build first: kv27_build mingw and kv27_build_native linux"; exit 1; }

work=$(mktemp -d /tmp/kv27-turns.XXXXXX)
cleanup() {
    kv27_stop_wine
    kv27_stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
kv27_start_xvfb "$size" -noreset
kv27_start_wine "$work/wineprefix"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The lines "round 1: NAME CPU CPU s/s, RATIO x bare, FRAMES frames in SECONDS s" of one
# program's round, as "PROGRAM CPU RATIO FRAMES".
rows() {
    sed -nE "s/^round 1: $2 ([0-9.]+) CPU s\/s, ([0-9.]+) x bare, ([0-9]+) frames in .*/$1 \1 \2 \3/p"
}
bare_rows() {
    sed -nE "s/^round 1: $2 ([0-9.]+) CPU s\/s, ([0-9]+) frames in .*/$1 \1 1 \2/p"
}

for ((round = 1; round <= rounds; round++)); do
    wine "$saver_bench" --default-only 1 "$turns" 2>/dev/null | tr -d '\r' >"$work/saver"
    "$saver_cpu" --default-only 1 "$turns" "$KV27_XVFB_PID" >"$work/hack"
    {
        bare_rows "bare-window" "bare window" <"$work/saver"
        rows saver "\(a\) default settings" <"$work/saver"
        rows bare-glx "bare loop at the watch's rate" <"$work/hack"
        rows hack "watch, as presented" <"$work/hack"
    } | sed "s/^/$round /" | tee -a "$work/results" >&2
done

printf '%-12s %10s %8s %8s\n' program "CPU s/s" frames ratio
for program in bare-window saver bare-glx hack; do
    cpu=$(awk -v p="$program" '$2 == p { print $3 }' "$work/results" | median)
    ratio=$(awk -v p="$program" '$2 == p { print $4 }' "$work/results" | median)
    frames=$(awk -v p="$program" '$2 == p { print $5 }' "$work/results" | median)
    printf '%-12s %10s %8s %8s\n' "$program" "$cpu" "$frames" "$ratio"
done
kv27_log "$rounds rounds of $turns turn(s) each, $(awk '{ print $2 }' "$work/results" | sort -u | wc -l) measurements a round"
