#!/usr/bin/env bash
# The built saver in preview mode inside a window of another process
# (tests/support/preview_host): the "Debug-Meldung" box before the preview when no settings
# are stored, the preview filling the host's client area, real mouse and key input that must
# not end it, and the end of the preview when the host destroys its window, and when the host
# is killed and its window simply ceases to exist.
# Usage: preview_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver; KV27_BINARY_DIR names the build).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: preview_e2e.sh ORVIK-KV27.SCR}
host=$(e2e_preview_host "$saver") || exit 1
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

ExitLimit=10
ShowLimit=20
# A saver that has been asked to close still runs for about 2 s: a check that input left it
# running waits longer than that.
CloseTime=3

no_preview_window_yet() { ! grep -q '^child ' "$host_log"; }
settings_key_absent() { ! e2e_reg_has_key "$E2E_SETTINGS_KEY"; }

e2e_reg_delete "$E2E_SETTINGS_KEY"
close_file=$E2E_WORK/close
host_log=$E2E_WORK/preview_host.log
host_pid=
saver_pid=
e2e_start host_pid "$host_log" wine "$host" "$(e2e_winpath "$close_file")" 60
line=$(e2e_wait_line "$host_log" '^window ' "$ShowLimit") || e2e_give_up "the preview host shows no window"
read -r _ parent client_size <<<"$line"

e2e_start saver_pid "$E2E_WORK/saver.log" wine "$saver" /p "$parent"
box=$(e2e_wait_window --name '^Debug-Meldung$' "$ShowLimit") || e2e_give_up "no 'Debug-Meldung' box in preview mode"
e2e_log "ok: 'Debug-Meldung' box shows in preview mode without settings"
e2e_check "the preview window waits for the box" no_preview_window_yet
xdotool windowfocus --sync "$box" key Return

line=$(e2e_wait_line "$host_log" '^child ' "$ShowLimit") || e2e_give_up "no preview window in the host after the box"
read -r _ _ class size title <<<"$line"
e2e_expect_eq "class of the preview window" WindowsScreenSaverClass "$class"
e2e_expect_eq "title of the preview window" Preview "$title"
e2e_expect_eq "the preview window fills the host's client area" "$client_size" "$size"

# Input over the preview, over the host and elsewhere on the screen: none of it ends the preview.
sleep 1
host_window=$(e2e_visible_windows --name '^Preview Host$' | head -n 1)
xdotool mousemove --window "$host_window" 150 120
sleep 0.3
xdotool mousemove_relative -- 40 30
xdotool mousemove_relative -- -60 -10
xdotool click 1
xdotool click 3
xdotool key space Return Escape a
xdotool mousemove 900 700 click 1
sleep "$CloseTime"
e2e_check "mouse moves, clicks and keys leave the preview running" e2e_running "$saver_pid"
e2e_check "the preview host still runs" e2e_running "$host_pid"

# The host destroys its window: the preview inside ends with it.
touch "$close_file"
if e2e_wait_exit "$saver_pid" "$ExitLimit"; then
    e2e_expect_eq "exit code after the host destroyed its window" 0 "$E2E_EXIT_CODE"
else
    e2e_give_up "the preview still runs ${ExitLimit} s after its host window was destroyed"
fi
if e2e_wait_exit "$host_pid" "$ExitLimit"; then
    e2e_expect_eq "exit code of the preview host" 0 "$E2E_EXIT_CODE"
else
    e2e_give_up "the preview host still runs after destroying its window"
fi

# The handle of the window that is gone now names no window.
e2e_start saver_pid "$E2E_WORK/stale.log" wine "$saver" /p "$parent"
if e2e_wait_exit "$saver_pid" "$ExitLimit"; then
    e2e_expect_eq "exit code of /p with a destroyed window" 255 "$E2E_EXIT_CODE"
else
    e2e_give_up "/p with a destroyed window still runs"
fi
e2e_check "the preview wrote no settings" settings_key_absent

# The host killed (kill -9): no WM_DESTROY reaches the preview, its pane just ceases to exist.
# The preview ends within a second of that; before, it stayed, idle, holding the file.
e2e_reg_add "$E2E_SETTINGS_KEY"
e2e_start host_pid "$E2E_WORK/killed_host.log" wine "$host" "" 60
line=$(e2e_wait_line "$E2E_WORK/killed_host.log" '^window ' "$ShowLimit") || e2e_give_up "the preview host shows no window again"
read -r _ parent _ <<<"$line"
e2e_start saver_pid "$E2E_WORK/killed.log" wine "$saver" /p "$parent"
e2e_wait_line "$E2E_WORK/killed_host.log" '^child ' "$ShowLimit" >/dev/null || e2e_give_up "no preview window in the host to kill"
sleep 1
kill -KILL "$host_pid"
wait "$host_pid" 2>/dev/null
if e2e_wait_exit "$saver_pid" "$ExitLimit"; then
    e2e_expect_eq "exit code after the host was killed" 0 "$E2E_EXIT_CODE"
else
    e2e_fail "the preview still runs ${ExitLimit} s after its host was killed"
fi
