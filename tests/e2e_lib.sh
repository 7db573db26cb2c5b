# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Shared helpers for the end-to-end scripts (tests/*_e2e.sh): programs started in the
# background and ended by their pid, windows found with xdotool, exit codes read with a time
# limit, and the registry through `wine reg`. Source it after `set -uo pipefail` and call
# e2e_begin; it needs DISPLAY and WINEPREFIX (tools/test.sh sets both).
# Checks record a failure and go on; the EXIT trap ends any process still running, puts back
# the registry keys it saved, removes its scratch folder and sets the script's exit status.

E2E_SETTINGS_KEY='HKCU\Software\Mirowald\OrvikKV27'
E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_PIDS=()        # every process e2e_start started
E2E_SAVED_KEYS=()  # keys e2e_reg_save remembered, put back by e2e_finish
E2E_FAILURES=0
E2E_EXIT_CODE=     # the exit code e2e_wait_exit read last
E2E_WORK=          # scratch folder of this run, made by e2e_begin
E2E_FINISH_HOOKS=() # commands e2e_finish runs after ending the processes, last added first
E2E_PREFIX=        # the copy of the prefix e2e_own_prefix made, if any
E2E_START=${EPOCHREALTIME/[.,]/}  # microseconds, for the times in the log

# e2e_log TEXT...: one line on stderr, prefixed with the script's name and the seconds since it began.
e2e_log() {
    local now=${EPOCHREALTIME/[.,]/}
    local tenths=$(((now - E2E_START) / 100000))
    printf '[%s %d.%ds] %s\n' "$E2E_NAME" $((tenths / 10)) $((tenths % 10)) "$*" >&2
}

# e2e_fail TEXT...: records one failed check and says which.
e2e_fail() { E2E_FAILURES=$((E2E_FAILURES + 1)); e2e_log "FAIL: $*"; }

# e2e_check TEXT COMMAND...: runs COMMAND; a non-zero status fails the check named TEXT.
e2e_check() { local text=$1; shift; if "$@"; then e2e_log "ok: $text"; else e2e_fail "$text"; fi; }

# e2e_expect_eq TEXT EXPECTED ACTUAL: fails the check named TEXT unless the two strings are equal.
e2e_expect_eq() {
    if [ "$2" = "$3" ]; then e2e_log "ok: $1 ($3)"; else e2e_fail "$1: expected '$2', got '$3'"; fi
}

# e2e_begin: makes the scratch folder; on exit, interrupt or termination e2e_finish runs.
e2e_begin() {
    : "${DISPLAY:?needs an X display (run through tools/test.sh)}" "${WINEPREFIX:?needs a Wine prefix}"
    E2E_WORK=$(mktemp -d "/tmp/kv27-$E2E_NAME.XXXXXX")
    trap e2e_finish EXIT
    # A timeout or an interrupt still ends the processes and puts the registry back.
    trap 'e2e_fail "interrupted"; exit 1' INT TERM HUP
}

# e2e_begin_xvfb SIZE [XVFB_ARG...]: e2e_begin for the native tests, which need no Wine: the
# scratch folder, the traps, and an Xvfb display of the script's own (tools/common.sh
# sourced), ended at the finish.
e2e_begin_xvfb() {
    E2E_WORK=$(mktemp -d "/tmp/kv27-$E2E_NAME.XXXXXX")
    trap e2e_finish EXIT
    trap 'e2e_fail "interrupted"; exit 1' INT TERM HUP
    e2e_on_finish kv27_stop_xvfb
    kv27_start_xvfb "$@" || { e2e_fail "no Xvfb"; exit 1; }
}

# e2e_finish: ends strays (each a failure), restores saved keys, reports; the script's exit status.
e2e_finish() {
    e2e_end_all
    local i
    for ((i = ${#E2E_FINISH_HOOKS[@]} - 1; i >= 0; i--)); do eval "${E2E_FINISH_HOOKS[$i]}"; done
    local key
    for key in "${E2E_SAVED_KEYS[@]}"; do e2e_reg_restore "$key"; done
    [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
    if [ "$E2E_FAILURES" -ne 0 ]; then e2e_log "$E2E_FAILURES check(s) failed"; exit 1; fi
    e2e_log "all checks passed"
    exit 0
}

# e2e_on_finish COMMAND: a shell command for e2e_finish to run (an X server or Wine prefix to end).
e2e_on_finish() { E2E_FINISH_HOOKS+=("$1"); }

# e2e_own_prefix: goes on in a copy of the Wine prefix of this script's own, for settings that
# Wine reads only when its session starts; its server is ended at the finish.
e2e_own_prefix() {
    E2E_PREFIX=$E2E_WORK/prefix
    cp -a "$WINEPREFIX" "$E2E_PREFIX"
    export WINEPREFIX=$E2E_PREFIX
    e2e_on_finish 'WINEPREFIX=$E2E_PREFIX wineserver -k 2>/dev/null'
}

# e2e_start VAR LOG COMMAND...: starts COMMAND in the background, output to LOG; its pid goes to VAR.
e2e_start() {
    local var=$1 log=$2; shift 2
    "$@" >"$log" 2>&1 &
    E2E_PIDS+=("$!")
    printf -v "$var" '%s' "$!"
}

# e2e_running PID: true while the process lives (a reaped child no longer counts).
e2e_running() { kill -0 "$1" 2>/dev/null; }

# e2e_wait_exit PID SECONDS [COMMAND...]: waits for a process e2e_start started, running COMMAND
# at every look when one is given; 0 and E2E_EXIT_CODE set once it has ended, 1 if it still runs
# after SECONDS. Call it from the script's own shell, not in $(...).
e2e_wait_exit() {
    local pid=$1 limit=$(($2 * 10)) i
    shift 2
    E2E_EXIT_CODE=
    for ((i = 0; i < limit; i++)); do
        [ $# -eq 0 ] || "$@"
        e2e_running "$pid" || break
        sleep 0.1
    done
    e2e_running "$pid" && return 1
    wait "$pid" 2>/dev/null
    E2E_EXIT_CODE=$?
    return 0
}

# e2e_end PID: ends a process started here, by its pid: TERM, then KILL after 2 s; reaps it.
e2e_end() {
    local pid=$1 i
    [ -n "$pid" ] || return 0
    e2e_running "$pid" || { wait "$pid" 2>/dev/null; return 0; }
    kill -TERM "$pid" 2>/dev/null
    for ((i = 0; i < 20; i++)); do e2e_running "$pid" || break; sleep 0.1; done
    e2e_running "$pid" && kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

# e2e_end_all: every process started here that still runs is a stray: a failure each, then ended.
e2e_end_all() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        if e2e_running "$pid"; then
            e2e_fail "stray process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
            e2e_end "$pid"
        fi
    done
    E2E_PIDS=()
}

# e2e_give_up TEXT...: records the failure, ends every process started here (none counts as a
# stray) and exits.
e2e_give_up() {
    e2e_fail "$*"
    local pid
    for pid in "${E2E_PIDS[@]}"; do e2e_end "$pid"; done
    E2E_PIDS=()
    exit
}

# e2e_tool NAME SAVER: prints the test program tests/support/NAME built with SAVER, in
# KV27_BINARY_DIR when that is set; fails when it is not there.
e2e_tool() {
    local tool=${KV27_BINARY_DIR:-$(dirname "$2")}/tests/$1.exe
    [ -f "$tool" ] || { e2e_log "no $tool: build the tests first"; return 1; }
    echo "$tool"
}

# e2e_preview_host SAVER: prints the stand-in preview pane (tests/support/preview_host).
e2e_preview_host() { e2e_tool preview_host "$1"; }

# e2e_visible_windows --name|--class REGEX: prints the ids of the visible windows that match, one a line.
e2e_visible_windows() { xdotool search --onlyvisible "$1" "$2" 2>/dev/null; }

# e2e_wait_window --name|--class REGEX [SECONDS]: prints the first visible match once there is one
# (10 s by default); fails if none shows. Wine names a window before it maps it: hence --onlyvisible.
e2e_wait_window() {
    local limit=$((${3:-10} * 10)) i id
    for ((i = 0; i < limit; i++)); do
        id=$(e2e_visible_windows "$1" "$2" | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# e2e_wait_line FILE REGEX [SECONDS]: prints the first line of FILE matching REGEX once it is there.
e2e_wait_line() {
    local limit=$((${3:-10} * 10)) i line
    for ((i = 0; i < limit; i++)); do
        line=$(grep -E -m 1 -- "$2" "$1" 2>/dev/null | tr -d '\r')
        [ -n "$line" ] && { echo "$line"; return 0; }
        sleep 0.1
    done
    return 1
}

# e2e_pointer_to_centre: moves the pointer to the middle of the X screen.
e2e_pointer_to_centre() {
    local size
    size=$(xdotool getdisplaygeometry)
    xdotool mousemove $((${size% *} / 2)) $((${size#* } / 2))
}

# e2e_centre_shot SIDE FILE: saves a square of SIDE pixels from the middle of the X screen as FILE (png).
e2e_centre_shot() {
    local size width height
    size=$(xdotool getdisplaygeometry)
    width=${size% *} height=${size#* }
    import -window root -crop "${1}x${1}+$(((width - $1) / 2))+$(((height - $1) / 2))" +repage "$2" 2>/dev/null
}

# e2e_watch_box NAME: the watch's bounding box on the screen as "WIDTH HEIGHT LEFT TOP", or
# "0 0 0 0" when the screen is black; the screenshot is kept as NAME.png in the scratch folder.
e2e_watch_box() {
    local shot=$E2E_WORK/$1.png
    import -window root "$shot" 2>/dev/null
    convert "$shot" -bordercolor black -border 1 -fuzz 3% -trim -format '%w %h %X %Y' info: 2>/dev/null |
        awk '{ if ($1 <= 1) print "0 0 0 0"; else print $1, $2, $3 - 1, $4 - 1 }' | tr -d '+'
}

# e2e_looks_like_watch WIDTH HEIGHT LEFT TOP: true when the box is a round watch, centred on a
# 1280x1024 screen, as tall as the scene makes it on 1024 rows.
e2e_looks_like_watch() {
    local width=$1 height=$2 left=$3 top=$4
    ((height > 300 && height < 500 && width - height < 12 && height - width < 12)) &&
        ((left + width / 2 > 630 && left + width / 2 < 650 && top + height / 2 > 502 && top + height / 2 < 522))
}

# e2e_check_watch_shows NAME: waits up to 10 s for the watch on the screen (the last
# screenshot kept as NAME.png); fails the check "the screen shows the watch" if it never shows.
e2e_check_watch_shows() {
    local box="0 0 0 0" i
    for ((i = 0; i < 50; i++)); do
        box=$(e2e_watch_box "$1")
        # shellcheck disable=SC2086
        e2e_looks_like_watch $box && break
        sleep 0.2
    done
    # shellcheck disable=SC2086
    e2e_check "the screen shows the watch ($box)" e2e_looks_like_watch $box
}

# e2e_brightest FILE: prints the brightest grey level (0 to 1) in the picture.
e2e_brightest() { convert "$1" -colorspace Gray -format '%[fx:maxima]' info: 2>/dev/null; }

# e2e_pixels_differing FILE1 FILE2: prints how many pixels of two pictures of one size differ.
e2e_pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# e2e_winpath PATH: the Windows name of an absolute Unix path (Wine's drive Z: is the root).
e2e_winpath() { local path=$1; printf 'Z:%s' "${path//\//\\}"; }

# e2e_reg_has_key KEY [OPTION...]: true when the key exists (OPTIONs as for e2e_reg_field).
e2e_reg_has_key() { wine reg query "$@" >/dev/null 2>&1; }

# e2e_reg_field KEY VALUE FIELD [OPTION...]: prints the value's type (FIELD 1) or its data as `reg query`
# shows it (FIELD 2: a DWORD as 0x4d, a string with its spaces); fails if absent. OPTIONs go to
# `reg query` (/reg:64 for the 64-bit view). Its lines read "    NAME    TYPE    DATA".
# HACK: under a loaded machine a Wine program now and then prints nothing at all, so an empty
# answer is asked once more (and said in the log when the second one differs).
e2e_reg_field() {
    local key=$1 name=$2 field=$3 line try
    shift 3
    for try in 1 2; do
        line=$(wine reg query "$key" /v "$name" "$@" 2>/dev/null | tr -d '\r' | awk -v name="$name" -v field="$field" '
            index($0, "    " name "    ") == 1 {
                rest = substr($0, length(name) + 9)
                split(rest, parts, "    ")
                print field == 1 ? parts[1] : substr(rest, length(parts[1]) + 5)
            }')
        [ -n "$line" ] && break
    done
    [ "$try" = 2 ] && [ -n "$line" ] && e2e_log "reg query gave nothing for $key $name at first"
    [ -n "$line" ] && echo "$line"
}

# e2e_reg_query KEY VALUE [OPTION...]: prints the value's data (e2e_reg_field); fails if absent.
e2e_reg_query() { e2e_reg_field "$1" "$2" 2 "${@:3}"; }

# e2e_reg_type KEY VALUE [OPTION...]: prints the value's type (REG_SZ, REG_DWORD, ...); fails if absent.
e2e_reg_type() { e2e_reg_field "$1" "$2" 1 "${@:3}"; }

# e2e_reg_add KEY [VALUE TYPE DATA]: creates the key (and missing keys above it), and sets the value if given.
e2e_reg_add() {
    if [ $# -ge 4 ]; then
        wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1
    else
        wine reg add "$1" /f >/dev/null 2>&1
    fi
}

# e2e_reg_delete KEY [VALUE]: deletes the value, or the whole key; no error when it is not there.
e2e_reg_delete() {
    if [ $# -ge 2 ]; then
        wine reg delete "$1" /v "$2" /f >/dev/null 2>&1
    else
        wine reg delete "$1" /f >/dev/null 2>&1
    fi
    return 0
}

# e2e_reg_save KEY: remembers the key as it is now (absent, or an export of it); e2e_finish puts it back.
e2e_reg_save() {
    local file
    file="$E2E_WORK/saved-${#E2E_SAVED_KEYS[@]}.reg"
    E2E_SAVED_KEYS+=("$1")
    wine reg export "$1" "$(e2e_winpath "$file")" /y >/dev/null 2>&1 || rm -f "$file"
}

# e2e_reg_restore KEY: deletes the key and imports what e2e_reg_save exported, if it existed then.
e2e_reg_restore() {
    local i file
    for i in "${!E2E_SAVED_KEYS[@]}"; do
        [ "${E2E_SAVED_KEYS[$i]}" = "$1" ] || continue
        file="$E2E_WORK/saved-$i.reg"
        e2e_reg_delete "$1"
        [ -f "$file" ] && wine reg import "$(e2e_winpath "$file")" >/dev/null 2>&1
        return 0
    done
}
