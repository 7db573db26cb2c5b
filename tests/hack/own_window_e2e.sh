#!/usr/bin/env bash
# The hack in a window of its own, as XScreenSaver's hacks are: q, Q and Escape, typed
# through the X server's test extension, end it with exit 0; the window carries the title,
# the class XScreenSaver's hacks share and the id of the process behind it.
# Usage: own_window_e2e.sh ORVIK-KV27 (ctest passes the built hack).
set -uo pipefail
here=$(dirname "$0")
# shellcheck source=../e2e_lib.sh
source "$here/../e2e_lib.sh"
# shellcheck source=../../tools/common.sh
source "$here/../../tools/common.sh"
hack=${1:?usage: own_window_e2e.sh ORVIK-KV27}

# -noreset: the server stays as it is when one hack has ended and the next is not yet there.
e2e_begin_xvfb 1024x768x24 -noreset

first=yes
for key in q Q Escape; do
    e2e_start pid "$E2E_WORK/hack-$key.out" "$hack" --no-rotate
    window=$(e2e_wait_window --name '^ORVIK KV27$' 10)
    e2e_check "the window shows ($key)" test -n "$window"
    [ -n "$window" ] || continue
    if [ -n "$first" ]; then
        first=
        e2e_expect_eq "its class" 'WM_CLASS(STRING) = "orvik-kv27", "XScreenSaver"' "$(xprop -id "$window" WM_CLASS)"
        e2e_expect_eq "its title" 'WM_NAME(STRING) = "ORVIK KV27"' "$(xprop -id "$window" WM_NAME)"
        e2e_expect_eq "its process" "_NET_WM_PID(CARDINAL) = $pid" "$(xprop -id "$window" _NET_WM_PID)"
    fi
    xdotool windowfocus --sync "$window" key "$key"
    if e2e_wait_exit "$pid" 5; then
        e2e_expect_eq "$key ends it with" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "$key did not end it"
        e2e_end "$pid"
    fi
    e2e_expect_eq "nothing on stderr ($key)" "" "$(cat "$E2E_WORK/hack-$key.out")"
done

# Any other key leaves it running.
e2e_start pid "$E2E_WORK/hack-other.out" "$hack" --no-rotate
window=$(e2e_wait_window --name '^ORVIK KV27$' 10)
[ -n "$window" ] && xdotool windowfocus --sync "$window" key space x Return
sleep 0.5
e2e_check "space, x and Return leave it running" e2e_running "$pid"
e2e_end "$pid"
