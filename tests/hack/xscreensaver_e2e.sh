#!/usr/bin/env bash
# The hack under Debian's XScreenSaver daemon on an Xvfb display of its own: with a
# ~/.xscreensaver whose programs list holds only our hack, -activate makes the daemon run it
# on its window and the screen shows the watch; -deactivate ends it, and the daemon's log
# has no complaint about it (no abnormal exit, no crash, no line from the hack on stderr).
# The daemon refuses to run hacks as root: it runs as nobody, with a HOME of the test's own.
# Usage: xscreensaver_e2e.sh ORVIK-KV27 (ctest passes the built hack).
set -uo pipefail
here=$(dirname "$0")
# shellcheck source=../e2e_lib.sh
source "$here/../e2e_lib.sh"
# shellcheck source=../../tools/common.sh
source "$here/../../tools/common.sh"
hack=${1:?usage: xscreensaver_e2e.sh ORVIK-KV27}

StartLimit=20  # seconds for the daemon to answer, or to start the hack

e2e_begin_xvfb 1280x1024x24

# nobody must reach the hack: the clone may live where nobody cannot read, so copy it out.
chmod 755 "$E2E_WORK"
cp "$hack" "$E2E_WORK/orvik-kv27"
chmod 755 "$E2E_WORK/orvik-kv27"
home=$E2E_WORK/home
mkdir -m 755 "$home"
log=$home/xscreensaver.log
cat >"$home/.xscreensaver" <<SETTINGS
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
timeout: 1:00:00
programs: GL: "ORVIK KV27" $E2E_WORK/orvik-kv27 --root --no-rotate \n
SETTINGS
chown -R nobody:nogroup "$home"

daemon_answers() { xscreensaver-command -version >/dev/null 2>&1; }

# start_daemon: starts the daemon as nobody; true once it answers.
start_daemon() {
    local i
    e2e_start daemon "$E2E_WORK/daemon.out" setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin USER=nobody LOGNAME=nobody \
        xscreensaver --no-splash --log "$log"
    for ((i = 0; i < StartLimit * 10; i++)); do
        daemon_answers && return 0
        e2e_running "$daemon" || break
        sleep 0.1
    done
    daemon_answers
}

# HACK: on a loaded machine Debian's 6.06 daemon has been seen to exit with status 1 and no
# word right after "running in process", before it looks at the display: then once more,
# with what it last said in the log.
if ! start_daemon; then
    e2e_log "the daemon did not answer ($(tail -n 1 "$log")); once more"
    e2e_end "$daemon"
    start_daemon
fi
e2e_check "the daemon answers" daemon_answers

read -r width height left top <<<"$(e2e_watch_box before)"
e2e_expect_eq "no watch before activation" "0 0" "$width $height"

xscreensaver-command -activate >/dev/null 2>&1
line=$(e2e_wait_line "$log" 'forked ".*orvik-kv27 --root.*" in pid [0-9]+ on window' "$StartLimit")
e2e_check "the daemon starts the hack on its window" test -n "$line"
pid=$(sed -E 's/.* in pid ([0-9]+) on window.*/\1/' <<<"$line")
if [ -n "$pid" ]; then
    e2e_check_watch_shows active
    e2e_check "the hack keeps running" e2e_running "$pid"

    xscreensaver-command -deactivate >/dev/null 2>&1
    e2e_check "the daemon ends the hack" test -n "$(e2e_wait_line "$log" "killing pid $pid" "$StartLimit")"
    for ((i = 0; i < 50; i++)); do e2e_running "$pid" || break; sleep 0.1; done
    e2e_check "the hack is gone after -deactivate" bash -c "! kill -0 $pid 2>/dev/null"
    read -r width height left top <<<"$(e2e_watch_box after)"
    e2e_expect_eq "no watch after deactivation" "0 0" "$width $height"
fi

complaints=$(grep -E 'exited abnormally|unexpectedly terminated|orvik-kv27:' "$log")
e2e_expect_eq "no complaint about the hack in the daemon's log" "" "$complaints"
e2e_end "$daemon"
[ "$E2E_FAILURES" -eq 0 ] || cat "$log" >&2
