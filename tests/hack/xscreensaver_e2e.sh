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

# The watch's bounding box on the screen as "WIDTH HEIGHT LEFT TOP", or "0 0 0 0" when black.
watch_box() {
    local shot=$E2E_WORK/$1.png
    import -window root "$shot" 2>/dev/null
    convert "$shot" -bordercolor black -border 1 -fuzz 3% -trim -format '%w %h %X %Y' info: 2>/dev/null |
        awk '{ if ($1 <= 1) print "0 0 0 0"; else print $1, $2, $3 - 1, $4 - 1 }' | tr -d '+'
}

# True when the box is a round watch, centred, as tall as the scene makes it on 1024 rows.
looks_like_watch() {
    local width=$1 height=$2 left=$3 top=$4
    ((height > 300 && height < 500 && width - height < 12 && height - width < 12)) &&
        ((left + width / 2 > 630 && left + width / 2 < 650 && top + height / 2 > 502 && top + height / 2 < 522))
}

daemon_answers() { xscreensaver-command -version >/dev/null 2>&1; }

e2e_start daemon "$E2E_WORK/daemon.out" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin USER=nobody LOGNAME=nobody \
    xscreensaver --no-splash --log "$log"
for ((i = 0; i < StartLimit * 10; i++)); do
    daemon_answers && break
    sleep 0.1
done
e2e_check "the daemon answers" daemon_answers

read -r width height left top <<<"$(watch_box before)"
e2e_expect_eq "no watch before activation" "0 0" "$width $height"

xscreensaver-command -activate >/dev/null 2>&1
line=$(e2e_wait_line "$log" 'forked ".*orvik-kv27 --root.*" in pid [0-9]+ on window' "$StartLimit")
e2e_check "the daemon starts the hack on its window" test -n "$line"
pid=$(sed -E 's/.* in pid ([0-9]+) on window.*/\1/' <<<"$line")
if [ -n "$pid" ]; then
    box="0 0 0 0"
    for ((i = 0; i < 50; i++)); do
        box=$(watch_box active)
        # shellcheck disable=SC2086
        looks_like_watch $box && break
        sleep 0.2
    done
    # shellcheck disable=SC2086
    e2e_check "the screen shows the watch ($box)" looks_like_watch $box
    e2e_check "the hack keeps running" e2e_running "$pid"

    xscreensaver-command -deactivate >/dev/null 2>&1
    e2e_check "the daemon ends the hack" test -n "$(e2e_wait_line "$log" "killing pid $pid" "$StartLimit")"
    for ((i = 0; i < 50; i++)); do e2e_running "$pid" || break; sleep 0.1; done
    e2e_check "the hack is gone after -deactivate" bash -c "! kill -0 $pid 2>/dev/null"
    read -r width height left top <<<"$(watch_box after)"
    e2e_expect_eq "no watch after deactivation" "0 0" "$width $height"
fi

complaints=$(grep -E 'exited abnormally|unexpectedly terminated|orvik-kv27:' "$log")
e2e_expect_eq "no complaint about the hack in the daemon's log" "" "$complaints"
e2e_end "$daemon"
[ "$E2E_FAILURES" -eq 0 ] || cat "$log" >&2
