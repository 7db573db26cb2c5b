#!/usr/bin/env bash
# The configuration dialog when another program (tests/support/stretch_group_box) stretches
# its picture's frame, the untitled group box, to 32767 x 32767 and sends WM_DPICHANGED: the
# picture's scaled copy is never larger than the monitor, so the dialog still answers Escape at
# once and ends with its result. Before, it scaled a copy of some 31000 x 29600 pixels, busy
# for minutes.
# Usage: dialog_stretched_frame_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver;
# KV27_BINARY_DIR names the build).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: dialog_stretched_frame_e2e.sh ORVIK-KV27.SCR}
stretch=$(e2e_tool stretch_group_box "$saver") || exit 1
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

# The first dialog after a test that ran Wine sessions of its own has taken 10 s to show.
ShowLimit=30
ExitLimit=10
Title='ORVIK KV27 Bildschirmschoner Konfiguration v1.1'

dialog_pid=
e2e_start dialog_pid "$E2E_WORK/dialog.log" wine "$saver" /c
window=$(e2e_wait_window --name "^${Title//./\\.}\$" "$ShowLimit") || e2e_give_up "no dialog"
# Many notices at once, as a burst of monitor changes would send them.
stretched=$(timeout 150 wine "$stretch" "$Title" 32767x32767 20 2>&1 | tr -d '\r')
read -r _ _ size _ answered <<<"$stretched"
e2e_expect_eq "the frame stretched" 32767x32767 "$size"
e2e_expect_eq "notices answered" 20 "$answered"
xdotool windowfocus --sync "$window" key Escape
if e2e_wait_exit "$dialog_pid" "$ExitLimit"; then
    e2e_expect_eq "exit code after Escape" 1 "$E2E_EXIT_CODE"
else
    e2e_fail "the dialog still runs ${ExitLimit} s after Escape"
fi
