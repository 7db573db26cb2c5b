#!/usr/bin/env bash
# The built saver in full-screen mode, driven from outside with real X input: the exit codes of
# the command line, the 4-pixel mouse tolerance, closing on a key and on a click, a second start
# while one runs, the "Debug-Meldung" box when no settings are stored, and a mouse move or a key
# behind a flood of messages another program posted (tests/support/post_flood).
# Usage: saver_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver).
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
saver=${1:?usage: saver_e2e.sh ORVIK-KV27.SCR}
flood=$(e2e_tool post_flood "$saver") || exit 1
e2e_begin
e2e_reg_save 'HKCU\Software\Mirowald'

# How long Wine may take to close a saver (about 2 s) or to show one, with room to spare.
ExitLimit=10
ShowLimit=20
# A saver that has been asked to close still runs for about 2 s: a check that input left it
# running waits longer than that.
CloseTime=3

# Puts the pointer in the middle of the screen, starts "/s" and waits until the saver shows.
# Sets pid; fails when no saver window appears.
start_saver() {
    local log=$1
    if [ -n "$(e2e_visible_windows --name '^Screen Saver$')" ]; then
        e2e_fail "$log: a saver window shows before the start"
        return 1
    fi
    e2e_pointer_to_centre
    e2e_start pid "$E2E_WORK/$log" wine "$saver" /s
    if ! e2e_wait_window --name '^Screen Saver$' "$ShowLimit" >/dev/null; then
        e2e_fail "$log: no saver window"
        e2e_end "$pid"
        return 1
    fi
    # Past Wine's spurious mouse move, which arrives just after the window shows.
    sleep 1
}

# Expects the saver started last to end on its own with exit code 0.
expect_saver_exits() {
    if e2e_wait_exit "$pid" "$ExitLimit"; then
        e2e_expect_eq "$1: exit code" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "$1: the saver still runs after ${ExitLimit} s"
        e2e_end "$pid"
    fi
}

exit_codes() {
    # arguments -> expected exit code (-1 reads as 255 through wine)
    local cases=(
        "/x|255"
        "/p|255"
        "/p 0|255"
        "/p 123456|255"
        "/p 99999999999999999999999|255"
        "/a 5|255"
    )
    local entry args expected
    for entry in "${cases[@]}"; do
        args=${entry%|*} expected=${entry#*|}
        # shellcheck disable=SC2086 # the arguments split as a command line would
        e2e_start pid "$E2E_WORK/exit-codes.log" wine "$saver" $args
        if e2e_wait_exit "$pid" "$ExitLimit"; then
            e2e_expect_eq "exit code of '$args'" "$expected" "$E2E_EXIT_CODE"
        else
            e2e_fail "'$args' still runs after ${ExitLimit} s"
            e2e_end "$pid"
        fi
    done
}

mouse_tolerance() {
    e2e_reg_add "$E2E_SETTINGS_KEY"
    start_saver mouse.log || return
    # Frames reach the screen: the middle is lit, and it changes from one moment to the next
    # (the root window keeps whatever was drawn last, so one picture alone proves nothing).
    local before="$E2E_WORK/before.png" after="$E2E_WORK/after.png" brightest changed
    e2e_centre_shot 400 "$before"
    sleep 0.5
    e2e_centre_shot 400 "$after"
    brightest=$(e2e_brightest "$after")
    changed=$(e2e_pixels_differing "$before" "$after")
    e2e_check "the watch shows (brightest grey ${brightest:-none})" awk -v b="${brightest:-0}" 'BEGIN { exit !(b > 0.2) }'
    e2e_check "the picture moves (${changed:-no} pixels changed in 0.5 s)" awk -v n="${changed:-0}" 'BEGIN { exit !(n > 0) }'
    xdotool mousemove_relative -- 3 1
    sleep "$CloseTime"
    e2e_check "a move of 3 across and 1 down leaves the saver running" e2e_running "$pid"
    xdotool mousemove_relative -- 5 0
    expect_saver_exits "5 pixels more"
}

second_start_then_key() {
    e2e_reg_add "$E2E_SETTINGS_KEY"
    start_saver first.log || return
    local first=$pid
    e2e_start pid "$E2E_WORK/second.log" wine "$saver" /s
    expect_saver_exits "a second /s while one runs"
    pid=$first
    sleep "$CloseTime"
    e2e_check "the first saver still runs after the second start" e2e_running "$pid"
    e2e_expect_eq "saver windows showing" 1 "$(e2e_visible_windows --name '^Screen Saver$' | wc -l)"
    xdotool key space
    expect_saver_exits "a key"
}

missing_settings_box_then_click() {
    e2e_reg_delete "$E2E_SETTINGS_KEY"
    local box
    e2e_pointer_to_centre
    e2e_start pid "$E2E_WORK/box.log" wine "$saver" /s
    if ! box=$(e2e_wait_window --name '^Debug-Meldung$' "$ShowLimit"); then
        e2e_fail "no 'Debug-Meldung' box without settings"
        e2e_end "$pid"
        return
    fi
    e2e_log "ok: 'Debug-Meldung' box shows without settings"
    # The saver window's creation waits for the box.
    e2e_expect_eq "saver windows showing behind the box" 0 "$(e2e_visible_windows --name '^Screen Saver$' | wc -l)"
    xdotool windowfocus --sync "$box" key Return
    if ! e2e_wait_window --name '^Screen Saver$' "$ShowLimit" >/dev/null; then
        e2e_fail "no saver window after the box was confirmed"
        e2e_end "$pid"
        return
    fi
    sleep "$CloseTime"
    e2e_check "the saver runs after the box was confirmed" e2e_running "$pid"
    xdotool click 1
    expect_saver_exits "a click"
    e2e_check "the saver wrote no settings" settings_key_absent
}

settings_key_absent() { ! e2e_reg_has_key "$E2E_SETTINGS_KEY"; }

# Posted messages come before input in the queue: each posted paint drew a whole frame, and
# the end on a mouse move came after all of them, some 12 s and more later.
input_behind_posted_flood() {
    # count message wParam input -> what is posted to the render window, then the input
    local cases=(
        "10000|15|0|mousemove_relative -- 20 0"
        "100000|275|101|key space"
    )
    local entry count message wparam input posted
    for entry in "${cases[@]}"; do
        IFS='|' read -r count message wparam input <<<"$entry"
        e2e_reg_add "$E2E_SETTINGS_KEY"
        start_saver "flood-$message.log" || continue
        posted=$(timeout 60 wine "$flood" DurUru "$count" "$message" "$wparam" 2>&1 | tr -d '\r')
        e2e_expect_eq "message $message posted" "posted $count" "${posted% to *}"
        # shellcheck disable=SC2086 # the input splits into xdotool's arguments
        xdotool $input
        expect_saver_exits "$input behind $count posted messages $message"
    done
}

exit_codes
mouse_tolerance
second_start_then_key
missing_settings_box_then_click
input_behind_posted_flood
