#!/usr/bin/env bash
# A first-time preview whose pane goes away while the "Debug-Meldung" box is up: with no
# settings stored the preview announces itself from inside its window's creation; the host
# (tests/support/preview_host) then destroys its window, and the saver window with it, or is
# killed, and its window ceases to exist. The preview must end as it does when its pane goes
# at any other time: exit 0 soon, and no "DurUru" error box.
# Usage: preview_pane_gone_during_box_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver;
# KV27_BINARY_DIR names the build).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: preview_pane_gone_during_box_e2e.sh ORVIK-KV27.SCR}
host=$(e2e_preview_host "$saver") || exit 1
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

ShowLimit=20
ExitLimit=10
# Seconds the preview may take to end once its pane goes: Wine spends about 2 s hiding the pane
# before its children hear of it and about 2 s more hiding the box (4 s in all here, 2 s
# without the box); the faulty preview took over 5 s and showed the error box on the way.
EndLimit=6

error_box=
host_pid=
saver_pid=
note_error_box() { [ -n "$error_box" ] || error_box=$(e2e_visible_windows --name '^DurUru$' | head -n 1); }
no_error_box() { [ -z "$error_box" ]; }

# pane_goes_during_box HOW: starts a host and a first-time preview in it, and once the box is
# up makes the pane go: "closed" (the host destroys its window) or "killed" (kill -9 on the
# host, whose window then simply ceases to exist, with no WM_DESTROY for the preview).
pane_goes_during_box() {
    local how=$1 close_file=$E2E_WORK/close-$1 host_log=$E2E_WORK/preview_host-$1.log line parent
    error_box=
    e2e_reg_delete "$E2E_SETTINGS_KEY"
    e2e_start host_pid "$host_log" wine "$host" "$(e2e_winpath "$close_file")" 60
    line=$(e2e_wait_line "$host_log" '^window ' "$ShowLimit") || e2e_give_up "$how: the preview host shows no window"
    read -r _ parent _ <<<"$line"

    e2e_start saver_pid "$E2E_WORK/saver-$how.log" wine "$saver" /p "$parent"
    e2e_wait_window --name '^Debug-Meldung$' "$ShowLimit" >/dev/null || e2e_give_up "$how: no 'Debug-Meldung' box in preview mode"
    e2e_log "ok: 'Debug-Meldung' box shows in preview mode without settings"

    e2e_log "the pane goes while the box is up: host $how"
    case $how in
    closed) touch "$close_file" ;;
    killed) kill -KILL "$host_pid" ;;
    esac
    if e2e_wait_exit "$saver_pid" "$EndLimit" note_error_box; then
        e2e_expect_eq "$how: exit code after the pane went during the box" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "$how: the preview still runs ${EndLimit} s after its pane went during the box"
        # Watched on until it ends, so that a late error box is still seen.
        e2e_wait_exit "$saver_pid" "$ExitLimit" note_error_box
    fi
    e2e_check "$how: no 'DurUru' error box" no_error_box
    if ! e2e_wait_exit "$host_pid" "$ExitLimit"; then
        e2e_fail "$how: the preview host still runs after destroying its window"
    elif [ "$how" = closed ]; then
        e2e_expect_eq "exit code of the preview host" 0 "$E2E_EXIT_CODE"
    fi
}

pane_goes_during_box closed
pane_goes_during_box killed
