#!/usr/bin/env bash
# The configuration dialog end to end: `orvik-kv27.scr /c` under Wine on the test display,
# driven by keys alone (xdotool), its registry key read and written from outside (wine reg).
# Enter saves all eight values, Esc saves nothing, the delete button removes the key; each
# ends the process with 1. Starts from no settings key and removes it at the end.
# Usage: config_dialog_e2e.sh SAVER   (DISPLAY and WINEPREFIX from tools/test.sh)
set -euo pipefail

saver=$1
settings_key='HKCU\Software\Mirowald\OrvikKV27'
mirowald_key='HKCU\Software\Mirowald'
dialog_caption='^ORVIK KV27 Bildschirmschoner Konfiguration v1\.1$'
deleted_caption='^KV27-Bildschirmschoner$'

dialog_pid=
mirowald_existed=0

fail() { echo "FAIL: $*" >&2; exit 1; }

key_exists() { wine reg query "$1" >/dev/null 2>&1; }

# The key's values as reg lists them ("    Speed    REG_DWORD    0x32"), without the CR
# of reg's CRLF line ends; empty when there is no key.
stored_values() {
    wine reg query "$settings_key" 2>/dev/null | tr -d '\r' | grep ' REG_' || true
}

# Checks one value in a listing from stored_values.
expect_value() {
    local actual
    actual=$(awk -v name="$2" '$1 == name && $2 == "REG_DWORD" { print $3 }' <<<"$1")
    [ "$actual" = "$3" ] || fail "$2 is '${actual}', expected $3"
}

# The dialog process's first visible window whose name matches, once Wine has mapped it.
wait_for_window() {
    local window i
    for i in $(seq 150); do
        window=$(xdotool search --all --onlyvisible --pid "$dialog_pid" --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}

# Keys to a window: there is no window manager, so focus it first.
press() {
    local window=$1
    shift
    xdotool windowfocus --sync "$window"
    xdotool key --delay 60 "$@"
}

start_dialog() {
    wine "$saver" /c &
    dialog_pid=$!
    dialog_window=$(wait_for_window "$dialog_caption") || fail "the dialog did not show"
}

# Waits for the dialog process (Wine takes about 2 s to close a window) and checks its code.
expect_exit_code() {
    local i status=0
    for i in $(seq 150); do
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$dialog_pid" 2>/dev/null && fail "the dialog is still running after 15 s"
    wait "$dialog_pid" || status=$?
    dialog_pid=
    [ "$status" -eq "$1" ] || fail "exit code $status, expected $1"
}

# SIGKILL: Wine answers SIGTERM by ending only the thread that receives it.
cleanup() {
    if [ -n "$dialog_pid" ]; then
        kill -KILL "$dialog_pid" 2>/dev/null || true
        wait "$dialog_pid" 2>/dev/null || true
    fi
    wine reg delete "$settings_key" /f >/dev/null 2>&1 || true
    [ "$mirowald_existed" = 1 ] || wine reg delete "$mirowald_key" /f >/dev/null 2>&1 || true
}
trap cleanup EXIT

key_exists "$mirowald_key" && mirowald_existed=1
wine reg delete "$settings_key" /f >/dev/null 2>&1 || true

# OK: focus starts on OK; Tab Tab reaches "Stopuhr aktiv", Space ticks it, Enter (no push
# button focused, so the default one, OK) saves. A fresh key: the rest are the defaults.
start_dialog
press "$dialog_window" Tab Tab space Return
expect_exit_code 1
values=$(stored_values)
[ "$(grep -c . <<<"$values")" -eq 8 ] || fail "OK stored these values, expected eight: $values"
expect_value "$values" Stopuhr 0x1
expect_value "$values" Speed 0x32
expect_value "$values" Helligkeit 0x64
expect_value "$values" Translation 0x0
expect_value "$values" Rotation 0x1
expect_value "$values" Rotationsart 0x2
expect_value "$values" DeckelTextur 0x0
expect_value "$values" Bedienknoepfe 0x0

# Esc after an edit writes nothing, yet the dialog has made the key.
wine reg delete "$settings_key" /f >/dev/null 2>&1
start_dialog
press "$dialog_window" Tab Tab space Escape
expect_exit_code 1
key_exists "$settings_key" || fail "the cancelled dialog left no key"
[ -z "$(stored_values)" ] || fail "Esc stored values: $(stored_values)"

# Delete: eight tab stops from OK to the delete button (Abbrechen, three check boxes, the
# selected radio button, which the button control makes a tab stop, two check boxes), Space
# presses it; Enter confirms the message; the key goes, Software\Mirowald stays.
start_dialog
press "$dialog_window" Tab Tab Tab Tab Tab Tab Tab Tab space
box_window=$(wait_for_window "$deleted_caption") || fail "no message after delete"
key_exists "$settings_key" || fail "the key went before the message was confirmed"
press "$box_window" Return
expect_exit_code 1
key_exists "$settings_key" && fail "the settings key is still there"
key_exists "$mirowald_key" || fail "Software\\Mirowald went with the settings key"

echo "config dialog: OK, Esc and delete by keys"
