#!/usr/bin/env bash
# The hack under Debian's mate-screensaver on an Xvfb display of its own, found as MATE finds
# it: through the installed desktop entry (XDG_DATA_DIRS) and chosen as the one theme; on
# activation the saver starts the installed hack on its window (XSCREENSAVER_WINDOW) and the
# screen shows the watch; on deactivation the hack is gone.
# mate-screensaver runs only programs from its own and XScreenSaver's folders: the installed
# hack goes into /usr/libexec/xscreensaver in a mount namespace of the test's own (root), over
# which a tmpfs hides the folder's other hacks. Skipped (exit 77) without root or
# mate-screensaver. Usage: mate_screensaver_e2e.sh ORVIK-KV27 BUILD_DIR (ctest passes both).
set -uo pipefail
here=$(dirname "$0")
hack_dir=/usr/libexec/xscreensaver
skip() { echo "$(basename "$0" .sh): skipped: $*" >&2; exit 77; }
if [ -z "${KV27_IN_OWN_NAMESPACE:-}" ]; then
    command -v mate-screensaver >/dev/null || skip "mate-screensaver is not installed"
    [ -d "$hack_dir" ] || skip "no $hack_dir to mount over (XScreenSaver's hacks are not installed)"
    unshare -m true 2>/dev/null || skip "no mount namespace without root"
    KV27_IN_OWN_NAMESPACE=1 exec unshare -m --propagation private bash "$0" "$@"
fi
# shellcheck source=../e2e_lib.sh
source "$here/../e2e_lib.sh"
# shellcheck source=../../tools/common.sh
source "$here/../../tools/common.sh"
build=${2:?usage: mate_screensaver_e2e.sh ORVIK-KV27 BUILD_DIR}
StartLimit=20  # seconds for the saver to answer, or to start the hack
e2e_begin_xvfb 1280x1024x24 -br

root=$E2E_WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$E2E_WORK/install.log" 2>&1 || e2e_fail "cmake --install"
if ! { mount -t tmpfs none "$hack_dir" && cp "$root$hack_dir/orvik-kv27" "$hack_dir/"; }; then
    e2e_fail "the installed hack into $hack_dir"
fi

# The settings a user picks in MATE's screen-saver preferences, as schema defaults of this
# run's own: our entry the one theme, no lock, no activation when idle.
schemas=$E2E_WORK/schemas
mkdir -p "$schemas" "$E2E_WORK/home"
cp /usr/share/glib-2.0/schemas/*.xml "$schemas/"
cat >"$schemas/90_orvik-kv27.gschema.override" <<'SETTINGS'
[org.mate.screensaver]
mode='single'
themes=['screensavers-orvik-kv27']
lock-enabled=false
idle-activation-enabled=false
SETTINGS
glib-compile-schemas "$schemas" || e2e_fail "glib-compile-schemas"
export GSETTINGS_SCHEMA_DIR=$schemas GSETTINGS_BACKEND=memory XDG_DATA_DIRS=$root/usr/share:/usr/share
export XDG_CURRENT_DESKTOP=MATE HOME=$E2E_WORK/home NO_AT_BRIDGE=1
export DBUS_SESSION_BUS_ADDRESS=unix:path=$E2E_WORK/bus

e2e_start bus "$E2E_WORK/bus.out" dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS"
log=$E2E_WORK/mate-screensaver.log
e2e_start saver "$log" mate-screensaver --no-daemon --debug
saver_answers() { mate-screensaver-command --query >/dev/null 2>&1; }
for ((i = 0; i < StartLimit * 10; i++)); do
    saver_answers && break
    sleep 0.1
done
e2e_check "mate-screensaver answers" saver_answers

mate-screensaver-command --activate >/dev/null 2>&1
# Its child running the installed hack.
hack_child() {
    local child
    for child in $(pgrep -P "$saver"); do
        [ "$(readlink "/proc/$child/exe")" = "$hack_dir/orvik-kv27" ] && { echo "$child"; return 0; }
    done
    return 1
}
pid=
for ((i = 0; i < StartLimit * 10; i++)); do
    pid=$(hack_child) && break
    sleep 0.1
done
e2e_check "mate-screensaver starts the installed hack" test -n "$pid"
if [ -n "$pid" ]; then
    e2e_check "with --root, on the window XSCREENSAVER_WINDOW names" \
        bash -c "tr '\\0' '\\n' </proc/$pid/cmdline | grep -qx -- --root &&
            tr '\\0' '\\n' </proc/$pid/environ | grep -q '^XSCREENSAVER_WINDOW=0x'"
    e2e_check_watch_shows active
    mate-screensaver-command --deactivate >/dev/null 2>&1
    for ((i = 0; i < StartLimit * 10; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    e2e_check "the hack is gone after --deactivate" bash -c "! kill -0 $pid 2>/dev/null"
fi
e2e_end "$saver"
e2e_end "$bus"
[ "$E2E_FAILURES" -eq 0 ] || cat "$E2E_WORK/install.log" "$log" >&2
