#!/usr/bin/env bash
# Builds the saver and runs it: full screen on the current display, or, with no display,
# under an Xvfb display of its own, leaving a screenshot in out/screenshot.png.
# Extra arguments go to the saver instead of /s (for example /c for the configuration dialog).
set -euo pipefail
source "$(dirname "$0")/common.sh"

kv27_ensure_packages
kv27_build orvik-kv27
saver="$(kv27_build_dir)/orvik-kv27.scr"
args=("${@:-/s}")

# A prefix of our own that keeps its settings from run to run.
prefix="$KV27_ROOT/build/wineprefix-run"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    [ -d "$prefix/drive_c" ] || kv27_init_prefix
    status=0
    wine "$saver" "${args[@]}" || status=$?
    wineserver -w 2>/dev/null || true
    exit "$status"
fi

cleanup() { [ -n "${saver_pid:-}" ] && kill "$saver_pid" 2>/dev/null; kv27_stop_wine; kv27_stop_xvfb; }
trap cleanup EXIT
kv27_start_xvfb 1280x1024x24
mkdir -p "$prefix"
wineserver -p
[ -d "$prefix/drive_c" ] || kv27_init_prefix
mkdir -p "$KV27_ROOT/out"
shot="$KV27_ROOT/out/screenshot.png"

wine "$saver" "${args[@]}" &
saver_pid=$!
# On a first run there are no settings yet: the saver says so in a box; confirm it.
# A new prefix makes the first start slow, so allow it half a minute.
# Confirm it once: Wine keeps a closed box on screen for a while, and a second key would
# reach the saver and end it.
window= confirmed=
for _ in $(seq 300); do
    if [ -z "$confirmed" ] && box=$(xdotool search --onlyvisible --name '^Debug-Meldung$' 2>/dev/null | head -n 1) && [ -n "$box" ]; then
        xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
        confirmed=yes
    fi
    if window=$(xdotool search --onlyvisible --name '^Screen Saver$' 2>/dev/null | head -n 1) && [ -n "$window" ]; then
        break
    fi
    kill -0 "$saver_pid" 2>/dev/null || { kv27_log "the saver ended early"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { kv27_log "no saver window appeared"; exit 1; }
sleep 4
import -window root "$shot"
kv27_log "screenshot: $shot"
# Any key ends the saver.
xdotool windowfocus --sync "$window" key space 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$saver_pid" 2>/dev/null || break; sleep 0.1; done
wait "$saver_pid" 2>/dev/null || true
saver_pid=
