#!/usr/bin/env bash
# The release packages, built here and used in a Wine prefix of this script's own, as a user
# would on a machine in use: the package build names the installer and the ZIP after the
# project's version; the silent installer puts the saver into the 64-bit system folder, makes
# it the current saver, gives the user the default settings when there are none (the first
# start then shows the watch, no box) and adds the Apps entry; a copy of the sources with
# another version, every version field following that one line, installs silently over the
# running full-screen saver and its open configuration dialog, and interactively over a running
# preview, ending each first; the uninstaller ends a running preview, removes the saver and
# gives back the saver chosen before, but not over a saver picked since, and keeps the user's
# settings; a copy that will not end keeps the file in use, and then install and uninstall stop
# with exit code 2 and change nothing; a stale or foreign entry naming another folder neither
# redirects the install nor loses that folder's files. Then the hostile paths, a table of
# cases each with its exit code and the machine state after it: a program folder that refuses
# writes, our own leftover uninstaller, a move, the Apps entry's own commands and their exit
# codes, an old uninstaller of another folder, a lost entry, a forged readme, a copied
# uninstaller next to a foreign one, the current saver by its 8.3 name, previous values of
# every type and length, system and shared folders, a second installer at once. The ZIPs hold
# the saver, its readme and the licence only. An installer's exit code alone is not trusted: the checks look
# at what it did (a crashed installer under Wine returns 0 all the same).
# Usage: installer_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver, KV27_SOURCE_DIR and
# KV27_BINARY_DIR). Skipped (exit 77) where Debian's nsis is not installed.
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=../tools/common.sh
source "$(dirname "$0")/../tools/common.sh"
saver=${1:?usage: installer_e2e.sh ORVIK-KV27.SCR}
: "${KV27_SOURCE_DIR:?needs KV27_SOURCE_DIR}" "${KV27_BINARY_DIR:?needs KV27_BINARY_DIR}"
if ! command -v makensis >/dev/null; then
    echo "skipped: no makensis (Debian package nsis)"
    exit 77
fi
e2e_begin

UninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVIK KV27'
DesktopKey='HKCU\Control Panel\Desktop'
SetupWindow='^Installation von ORVIK KV27'  # a page's caption may add to it
InstalledSaver='C:\windows\system32\orvik-kv27.scr'
# How long an installer, an uninstaller or Wine's server may take, with room to spare (a
# first start in a new prefix takes about 10 s).
SetupLimit=90

# A prefix of our own, since the installer writes to the system folder and HKLM; its server
# ends with the script, after any process still running has been ended as a stray.
kv27_start_wine "$E2E_WORK/prefix"
trap 'e2e_end_all; kv27_stop_wine; e2e_finish' EXIT
SystemDir="$WINEPREFIX/drive_c/windows/system32"

# build_packages BUILD-DIR: the one command that makes both packages, its output in the log.
build_packages() {
    local log="$E2E_WORK/package-$(basename "$1").log"
    cmake --build "$1" --target package -j 8 >"$log" 2>&1 || e2e_fail "package build in $1: $(tail -n 5 "$log")"
}

# project_version SOURCE-DIR: the x.y.z of the project() line.
project_version() { sed -nE 's/^project\(.* VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' "$1/CMakeLists.txt"; }

# version_quad HEX: a.b.c.d from the two little-endian DWORDs (most significant first) in HEX.
version_quad() {
    local s=$1
    printf '%d.%d.%d.%d' "0x${s:6:2}${s:4:2}" "0x${s:2:2}${s:0:2}" "0x${s:14:2}${s:12:2}" "0x${s:10:2}${s:8:2}"
}

# version_info FILE: the versions an executable carries, as "FILEVERSION PRODUCTVERSION
# FileVersion ProductVersion manifest": the fixed part of its VERSIONINFO (after the signature
# 0xFEEF04BD and the structure's version), its two strings, and its manifest's own identity.
version_info() {
    local hex fixed strings
    hex=$(wrestool -x --raw --type=16 "$1" 2>/dev/null | od -An -tx1 -v | tr -d ' \n')
    fixed=${hex#*bd04effe}
    [ "$fixed" != "$hex" ] || return 1
    strings=$(wrestool -x --raw --type=16 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -c '[:print:]' '\n')
    printf '%s %s %s %s %s\n' "$(version_quad "${fixed:8:16}")" "$(version_quad "${fixed:24:16}")" \
        "$(awk 'found && NF { print; exit } $0 == "FileVersion" { found = 1 }' <<<"$strings")" \
        "$(awk 'found && NF { print; exit } $0 == "ProductVersion" { found = 1 }' <<<"$strings")" \
        "$(wrestool -x --raw --type=24 "$1" | sed -nE 's/.*name="Mirowald\.OrvikKV27" version="([0-9.]+)".*/\1/p')"
}

# unix_path WINDOWS-PATH: where a Windows path of the prefix lies.
# (winepath is a Wine program of its own: when it gives nothing, once more, and said in the log)
unix_path() {
    local path
    path=$(winepath -u "$1" 2>/dev/null | tr -d '\r')
    if [ -z "$path" ]; then
        e2e_log "winepath gave nothing for $1; once more"
        path=$(winepath -u "$1" 2>/dev/null | tr -d '\r')
    fi
    printf '%s\n' "$path"
}

# environment_paths: the system's and the user's PATH as stored (to see that no install changes them).
environment_paths() {
    e2e_reg_query 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' PATH /reg:64
    e2e_reg_query 'HKCU\Environment' PATH
}

# silent_install SETUP [ARGUMENT...]: runs the installer as deployment tools do.
silent_install() {
    local setup=$1 pid
    shift
    e2e_start pid "$E2E_WORK/install.log" wine "$setup" /S "$@"
    if e2e_wait_exit "$pid" "$SetupLimit"; then
        e2e_log "silent $(basename "$setup") $* returned $E2E_EXIT_CODE"
    else
        e2e_fail "silent $(basename "$setup") still runs after $SetupLimit s"
        e2e_end "$pid"
    fi
}

# interactive_install SETUP: starts the installer and presses Return on its window once a second
# (the welcome page, then the finish page; the file page goes on by itself) until it ends. The
# window's first title goes to SetupTitle.
interactive_install() {
    local setup=$1 pid window presses=0 i
    SetupTitle=
    e2e_start pid "$E2E_WORK/interactive.log" wine "$setup"
    for ((i = 0; i < SetupLimit && presses < 10; i++)); do
        e2e_running "$pid" || break
        window=$(e2e_visible_windows --name "$SetupWindow" | head -n 1)
        [ -n "$window" ] && [ -z "$SetupTitle" ] && SetupTitle=$(xdotool getwindowname "$window" 2>/dev/null)
        # (--sync would wait for good once the window has the focus already)
        if [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.2 key Return 2>/dev/null; then
            presses=$((presses + 1))
        fi
        sleep 1
    done
    if e2e_wait_exit "$pid" 10; then
        e2e_log "interactive $(basename "$setup") ended after $presses Return key(s), exit code $E2E_EXIT_CODE"
    else
        e2e_fail "interactive $(basename "$setup") still runs after $presses Return key(s)"
        e2e_end "$pid"
    fi
}

# run_entry_command VALUE [WINDOW]: runs the entry's UninstallString or QuietUninstallString as
# deployment tools and Apps do (start /wait, from a batch file so that the command line stays
# as stored), pressing Return every 2 s on the uninstaller's window named WINDOW if given (its
# pages: Deinstallieren, Fertig stellen); its exit code goes to E2E_EXIT_CODE.
run_entry_command() {
    local command pid bat="$E2E_WORK/entry.bat"
    E2E_EXIT_CODE=
    if ! command=$(e2e_reg_query "$UninstallKey" "$1" /reg:64); then
        e2e_fail "no $1 to run"
        return 1
    fi
    printf 'start "" /wait %s\r\nexit /b %%errorlevel%%\r\n' "$command" >"$bat"
    e2e_start pid "$E2E_WORK/entry-command.log" wine cmd /c "$(e2e_winpath "$bat")"
    # (with a window to press Return on, each look takes 2 s, not 0.1 s)
    local limit=$SetupLimit
    [ -n "${2:-}" ] && limit=$((SetupLimit / 20))
    if e2e_wait_exit "$pid" "$limit" ${2:+press_return_on "$2"}; then
        e2e_log "$1 returned $E2E_EXIT_CODE"
    else
        e2e_fail "$1 still runs after $SetupLimit s"
        e2e_end "$pid"
    fi
}

# press_return_on WINDOW: Return on the last visible window of that name, then a pause.
press_return_on() {
    local window
    window=$(e2e_visible_windows --name "$1" | tail -n 1)
    [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.3 key Return 2>/dev/null
    sleep 1.7
}

# silent_uninstall: the entry's QuietUninstallString, as deployment tools run it.
silent_uninstall() { run_entry_command QuietUninstallString; }

# run_until_idle PROGRAM [ARGUMENT...]: runs a program that hands its work to another process
# and returns at once (NSIS's uninstaller started without _?=): only the end of Wine's server
# tells that all is done. So this run gets a server that ends on its own (the persistent one is
# ended first; nothing runs in the prefix then), and then the persistent one is back.
run_until_idle() {
    local pid
    wineserver -k
    e2e_start pid "$E2E_WORK/until-idle.log" wine "$@"
    e2e_wait_exit "$pid" "$SetupLimit" || { e2e_fail "$1 still runs after $SetupLimit s"; e2e_end "$pid"; }
    e2e_check "Wine's server ends after $1" timeout "$SetupLimit" wineserver -w
    wineserver -p
}

# uninstall_in_place DIR: runs DIR's uninstaller silently in place (_?=DIR, no spaces in DIR), so
# that its own exit code comes back in E2E_EXIT_CODE.
uninstall_in_place() {
    local pid
    E2E_EXIT_CODE=
    e2e_start pid "$E2E_WORK/uninstall-in-place.log" wine "$1\\uninstall.exe" /S "_?=$1"
    if e2e_wait_exit "$pid" "$SetupLimit"; then
        e2e_log "uninstaller in place returned $E2E_EXIT_CODE"
    else
        e2e_fail "the uninstaller in place still runs after $SetupLimit s"
        e2e_end "$pid"
    fi
}

# start_preview: the installed saver previewing in a stand-in for the Screen Saver settings'
# pane (tests/support/preview_host), as the settings run it; sets preview_pid and
# preview_host_pid.
start_preview() {
    local line parent
    rm -f "$E2E_WORK/close"
    e2e_start preview_host_pid "$E2E_WORK/preview_host.log" wine "$preview_host" "$(e2e_winpath "$E2E_WORK/close")" 120
    line=$(e2e_wait_line "$E2E_WORK/preview_host.log" '^window ' 20) || { e2e_fail "the preview host shows no window"; return 1; }
    read -r _ parent _ <<<"$line"
    e2e_start preview_pid "$E2E_WORK/preview.log" wine "$InstalledSaver" /p "$parent"
    e2e_wait_line "$E2E_WORK/preview_host.log" '^child .* WindowsScreenSaverClass ' 20 >/dev/null ||
        e2e_fail "no preview in the preview host"
}

# check_preview_ended WHAT: the preview ended by itself after WHAT, with exit code 0; its host goes.
check_preview_ended() {
    if e2e_wait_exit "$preview_pid" 10; then
        e2e_expect_eq "$1 ended the preview; its exit code" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "the preview still runs after $1"
        e2e_end "$preview_pid"
    fi
    touch "$E2E_WORK/close"
    e2e_wait_exit "$preview_host_pid" 10 || e2e_end "$preview_host_pid"
}

# machine_state: what an install or uninstall may change, as one text: the entry and the user's
# settings as exported, the current saver, the installed file and the program folder.
machine_state() {
    local key file
    for key in "$UninstallKey" "$E2E_SETTINGS_KEY"; do
        file="$E2E_WORK/state.reg"
        rm -f "$file"
        wine reg export "$key" "$(e2e_winpath "$file")" /y /reg:64 >/dev/null 2>&1
        printf '%s: %s\n' "$key" "$(md5sum 2>/dev/null <"$file")"
    done
    printf 'SCRNSAVE.EXE %s, ScreenSaveActive %s\n' "$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE)" \
        "$(e2e_reg_query "$DesktopKey" ScreenSaveActive)"
    md5sum "$SystemDir/orvik-kv27.scr" 2>/dev/null
    (cd "$(unix_path "$program_dir")" 2>/dev/null && md5sum -- * 2>/dev/null)
}

# setup_log WHICH: the installer's (setup) or uninstaller's (uninstall) log of its last run.
setup_log() { iconv -f UTF-16 -t UTF-8 "$TempDir/orvik-kv27-$1.log" 2>/dev/null | tr -d '\r'; }

# log_says WHICH TEXT: that log has TEXT in it.
log_says() { setup_log "$1" | grep -qF -- "$2"; }

# wait_gone PATH: true once the file or folder is not there, within 10 s (the uninstaller's own
# file goes right after the uninstaller has ended).
wait_gone() {
    local i
    for ((i = 0; i < 100; i++)); do [ -e "$1" ] || return 0; sleep 0.1; done
    return 1
}

# file_size_kb FILE...: the files' sizes together, in KB rounded up.
file_size_kb() { stat -c %s "$@" | awk '{ s += $1 } END { print int((s + 1023) / 1024) }'; }

# check_previous_saver WHAT SAVER ACTIVE: SCRNSAVE.EXE and ScreenSaveActive are as given ("-" for
# a value that is not there).
check_previous_saver() {
    e2e_expect_eq "$1: SCRNSAVE.EXE" "$2" "$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE || echo -)"
    [ "$2" = - ] || e2e_expect_eq "$1: SCRNSAVE.EXE's type" "$(saver_type "$2")" "$(e2e_reg_type "$DesktopKey" SCRNSAVE.EXE)"
    e2e_expect_eq "$1: ScreenSaveActive" "$3" "$(e2e_reg_query "$DesktopKey" ScreenSaveActive || echo -)"
}

# saver_type SAVER: the type SCRNSAVE.EXE has for that text: expandable when it names a variable.
saver_type() { case $1 in *%*) echo REG_EXPAND_SZ ;; *) echo REG_SZ ;; esac; }

# set_current_saver SAVER ACTIVE: sets (or, for "-", deletes) SCRNSAVE.EXE and ScreenSaveActive.
set_current_saver() {
    if [ "$1" = - ]; then
        e2e_reg_delete "$DesktopKey" SCRNSAVE.EXE
    else
        e2e_reg_add "$DesktopKey" SCRNSAVE.EXE "$(saver_type "$1")" "$1"
    fi
    if [ "$2" = - ]; then e2e_reg_delete "$DesktopKey" ScreenSaveActive; else e2e_reg_add "$DesktopKey" ScreenSaveActive REG_SZ "$2"; fi
}

# The settings a new user gets: the saver's own defaults, each a REG_DWORD.
DefaultSettings="Bedienknoepfe=0x0 DeckelTextur=0x0 Helligkeit=0x64 Rotation=0x1 Rotationsart=0x2 Speed=0x32 Stopuhr=0x0 Translation=0x0"

# settings_as_stored: the settings key's values as NAME=DATA, sorted, non-DWORD ones marked.
settings_as_stored() {
    wine reg query "$E2E_SETTINGS_KEY" 2>/dev/null | tr -d '\r' | awk '
        NF == 3 { print $1 "=" ($2 == "REG_DWORD" ? $3 : $2 ":" $3) }' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# check_installed VERSION SAVER INSTALL-DIR: what an install of that version and that built saver
# into that program folder (a Windows path) leaves behind.
check_installed() {
    local version=$1 built=$2 install_dir=$3 current icon uninstaller
    e2e_check "$version: the system folder holds the built saver" cmp -s "$built" "$SystemDir/orvik-kv27.scr"
    e2e_check "$version: nothing went to the 32-bit system folder" \
        test ! -e "$WINEPREFIX/drive_c/windows/syswow64/orvik-kv27.scr"

    current=$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE)
    e2e_expect_eq "$version: SCRNSAVE.EXE type" REG_SZ "$(e2e_reg_type "$DesktopKey" SCRNSAVE.EXE)"
    # The long path as the system folder gives it: no %SystemRoot%, no 8.3 form (Wine spells the
    # folder in lower case).
    e2e_expect_eq "$version: SCRNSAVE.EXE" "$InstalledSaver" "$current"
    e2e_check "$version: SCRNSAVE.EXE names the installed file" cmp -s "$built" "$(unix_path "$current")"
    e2e_expect_eq "$version: ScreenSaveActive type" REG_SZ "$(e2e_reg_type "$DesktopKey" ScreenSaveActive)"
    e2e_expect_eq "$version: ScreenSaveActive" 1 "$(e2e_reg_query "$DesktopKey" ScreenSaveActive)"

    e2e_check "$version: entry's DisplayName starts with ORVIK KV27" \
        grep -q '^ORVIK KV27' <<<"$(e2e_reg_query "$UninstallKey" DisplayName /reg:64)"
    e2e_expect_eq "$version: entry's DisplayVersion" "$version" "$(e2e_reg_query "$UninstallKey" DisplayVersion /reg:64)"
    e2e_expect_eq "$version: entry's Publisher" Mirowald "$(e2e_reg_query "$UninstallKey" Publisher /reg:64)"
    uninstaller="$install_dir\\uninstall.exe"
    # Run in place of the folder, the uninstaller returns its real exit code.
    e2e_expect_eq "$version: entry's UninstallString" "\"$uninstaller\" _?=$install_dir" \
        "$(e2e_reg_query "$UninstallKey" UninstallString /reg:64)"
    e2e_expect_eq "$version: entry's QuietUninstallString" "\"$uninstaller\" /S _?=$install_dir" \
        "$(e2e_reg_query "$UninstallKey" QuietUninstallString /reg:64)"
    e2e_check "$version: the uninstaller is there" test -f "$(unix_path "$uninstaller")"
    e2e_expect_eq "$version: entry's EstimatedSize counts the saver, the uninstaller, the readme and the licence" \
        "$(printf '0x%x' "$(file_size_kb "$built" "$(unix_path "$uninstaller")" "$(unix_path "$install_dir")"/{README,LICENSE}.txt)")" \
        "$(e2e_reg_query "$UninstallKey" EstimatedSize /reg:64)"
    e2e_check "$version: the installed readme tells how to uninstall from Apps, not of a right-click" \
        awk '/under Settings > Apps/ { apps = 1 } /right-click/ { click = 1 } END { exit !(apps && !click) }' \
        "$(unix_path "$install_dir")/README.txt"
    icon=$(e2e_reg_query "$UninstallKey" DisplayIcon /reg:64)
    e2e_check "$version: entry's DisplayIcon ($icon) is the installed saver" \
        cmp -s "$built" "$(unix_path "${icon%,0}")"
    e2e_check "$version: no entry in the 32-bit registry view" \
        test -z "$(e2e_reg_query "$UninstallKey" DisplayName /reg:32)"
    e2e_expect_eq "$version: the program folder holds" "LICENSE.txt README.txt uninstall.exe" \
        "$(ls "$(unix_path "$install_dir")" | sort | tr '\n' ' ' | sed 's/ $//')"
    e2e_expect_eq "$version: Start-menu entries" "" \
        "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname '*orvik*' 2>/dev/null)"
    e2e_expect_eq "$version: PATH" "$paths_before" "$(environment_paths)"
}

# check_uninstalled INSTALL-DIR: the saver, the program folder and the entry are gone; the user's
# settings stay.
check_uninstalled() {
    e2e_check "uninstalled: the saver left the system folder" test ! -e "$SystemDir/orvik-kv27.scr"
    e2e_check "uninstalled: the program folder is gone" wait_gone "$(unix_path "$1")"
    e2e_check "uninstalled: the entry is gone" e2e_not e2e_reg_has_key "$UninstallKey" /reg:64
    e2e_expect_eq "uninstalled: the user's settings stay" 0x5a "$(e2e_reg_query "$E2E_SETTINGS_KEY" Helligkeit)"
}

e2e_not() { ! "$@"; }

# run_installed_saver: the installed saver shows the watch and closes on a key with exit 0.
run_installed_saver() {
    local pid shot="$E2E_WORK/installed.png" brightest
    e2e_pointer_to_centre
    e2e_start pid "$E2E_WORK/saver.log" wine "$InstalledSaver" /s
    if ! e2e_wait_window --name '^Screen Saver$' 20 >/dev/null; then
        e2e_fail "the installed saver shows no window"
        e2e_end "$pid"
        return
    fi
    # Past Wine's spurious mouse move, which arrives just after the window shows.
    sleep 1
    e2e_expect_eq "no 'Debug-Meldung' box at the installed saver's start" "" \
        "$(e2e_visible_windows --name '^Debug-Meldung$')"
    e2e_centre_shot 400 "$shot"
    brightest=$(e2e_brightest "$shot")
    e2e_check "the installed saver shows the watch (brightest grey ${brightest:-none})" \
        awk -v b="${brightest:-0}" 'BEGIN { exit !(b > 0.2) }'
    xdotool key space
    if e2e_wait_exit "$pid" 10; then
        e2e_expect_eq "the installed saver's exit code after a key" 0 "$E2E_EXIT_CODE"
    else
        e2e_fail "the installed saver still runs 10 s after a key"
        e2e_end "$pid"
    fi
}

# check_zip ZIP SAVER VERSION: the saver byte for byte, the readme of that version and the
# licence with Windows line ends, nothing else.
check_zip() {
    local zip=$1 built=$2 version=$3 dir="$E2E_WORK/unzipped-$3"
    e2e_expect_eq "$version: the ZIP holds" "LICENSE.txt README.txt orvik-kv27.scr" \
        "$(unzip -Z1 "$zip" 2>/dev/null | sort | tr '\n' ' ' | sed 's/ $//')"
    mkdir -p "$dir" && unzip -q -o "$zip" -d "$dir"
    e2e_check "$version: the ZIP's saver is the built one" cmp -s "$built" "$dir/orvik-kv27.scr"
    e2e_check "$version: the ZIP's readme names the version" grep -q "ORVIK KV27 $version" "$dir/README.txt"
    e2e_check "$version: the ZIP's licence is the project's" cmp -s <(sed 's/$/\r/' "$KV27_SOURCE_DIR/LICENSE") "$dir/LICENSE.txt"
    e2e_check "$version: the ZIP's readme tells how to install with a right-click" grep -q "right-click orvik-kv27.scr" "$dir/README.txt"
}

# Where the installer and the uninstaller write their logs.
TempDir=$(unix_path "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')")

# The packages of the build under test, named after its project() line.
version=$(project_version "$KV27_SOURCE_DIR")
build_packages "$KV27_BINARY_DIR"
setup="$KV27_BINARY_DIR/orvik-kv27-$version-setup.exe"
zip="$KV27_BINARY_DIR/orvik-kv27-$version.zip"
e2e_check "the installer is orvik-kv27-$version-setup.exe" test -f "$setup"
e2e_check "the ZIP is orvik-kv27-$version.zip" test -f "$zip"
e2e_expect_eq "the saver's version info" "$version.0 $version.0 $version.0 $version.0 $version.0" \
    "$(version_info "$saver")"

# A copy of the sources whose project() line alone names another version.
IFS=. read -r major minor patch <<<"$version"
bumped=$((major + 1)).$((minor + 2)).$((patch + 3))
mkdir -p "$E2E_WORK/src"
tar -C "$KV27_SOURCE_DIR" --exclude=./build --exclude=./out --exclude=./.git -cf - . | tar -C "$E2E_WORK/src" -xf -
sed -i -E "s/^(project\(.* VERSION )$version/\1$bumped/" "$E2E_WORK/src/CMakeLists.txt"
e2e_expect_eq "the copy's project() version" "$bumped" "$(project_version "$E2E_WORK/src")"
bumped_dir="$E2E_WORK/build-$bumped"
(cd "$E2E_WORK/src" && cmake --preset mingw -B "$bumped_dir" -DBUILD_TESTING=OFF) >"$E2E_WORK/configure.log" 2>&1
build_packages "$bumped_dir"
bumped_saver="$bumped_dir/orvik-kv27.scr"
bumped_setup="$bumped_dir/orvik-kv27-$bumped-setup.exe"
e2e_check "the copy's installer is orvik-kv27-$bumped-setup.exe" test -f "$bumped_setup"
e2e_expect_eq "the copy's saver's version info" "$bumped.0 $bumped.0 $bumped.0 $bumped.0 $bumped.0" \
    "$(version_info "$bumped_saver")"

preview_host=$(e2e_preview_host "$saver") || e2e_give_up "no preview host"
stubborn=$KV27_BINARY_DIR/tests/stubborn_saver.exe
[ -f "$stubborn" ] || e2e_give_up "no $stubborn: build the tests first"

# A first install for a user with no settings and another saver chosen: the defaults, no box.
paths_before=$(environment_paths)
program_dir='C:\Saver\ORVIK'
set_current_saver 'C:\windows\system32\previous.scr' 0
silent_install "$setup" "/D=$program_dir"
e2e_expect_eq "the first install's exit code" 0 "$E2E_EXIT_CODE"
check_installed "$version" "$saver" "$program_dir"
e2e_expect_eq "a new user's settings are the saver's defaults" "$DefaultSettings" "$(settings_as_stored)"
run_installed_saver

# A silent upgrade over the older copy running full screen, its configuration dialog open as
# well: both end (the dialog as on Cancel), the file is replaced. The user's own settings stay
# exactly as they are (a 2-byte value included).
e2e_reg_add "$E2E_SETTINGS_KEY" Helligkeit REG_DWORD 90
wine reg add "$E2E_SETTINGS_KEY" /v Speed /t REG_BINARY /d 0500 /f >/dev/null 2>&1
settings_before=$(machine_state | grep -F "$E2E_SETTINGS_KEY")
e2e_start dialog_pid "$E2E_WORK/dialog.log" wine "$InstalledSaver" /c
e2e_wait_window --name '^ORVIK KV27 Bildschirmschoner Konfiguration' 20 >/dev/null ||
    e2e_fail "the older copy shows no configuration dialog"
e2e_pointer_to_centre
e2e_start running_pid "$E2E_WORK/running.log" wine "$InstalledSaver" /s
e2e_wait_window --name '^Screen Saver$' 20 >/dev/null || e2e_fail "the older copy shows no window"
silent_install "$bumped_setup"
e2e_expect_eq "the upgrade over a running saver: exit code" 0 "$E2E_EXIT_CODE"
if e2e_wait_exit "$running_pid" 5; then
    e2e_expect_eq "the upgrade ended the running saver; its exit code" 0 "$E2E_EXIT_CODE"
else
    e2e_fail "the running saver still runs after the upgrade"
    e2e_end "$running_pid"
fi
if e2e_wait_exit "$dialog_pid" 5; then
    e2e_expect_eq "the upgrade ended the configuration dialog; its exit code" 1 "$E2E_EXIT_CODE"
else
    e2e_fail "the configuration dialog still runs after the upgrade"
    e2e_end "$dialog_pid"
fi
check_installed "$bumped" "$bumped_saver" "$program_dir"
e2e_expect_eq "the upgrade kept the user's settings byte for byte" "$settings_before" \
    "$(machine_state | grep -F "$E2E_SETTINGS_KEY")"

# An interactive install of the other, older, version while the settings preview it: it asks
# first (Return: yes), the preview ends, the file is replaced, the title names the version.
start_preview
interactive_install "$setup"
e2e_expect_eq "the installer's window title" "Installation von ORVIK KV27 $version" "$SetupTitle"
e2e_check "the older version over the newer one asked first" log_says setup "Installiert ist die neuere Version $bumped"
check_preview_ended "the interactive install"
check_installed "$version" "$saver" "$program_dir"
e2e_check "the upgrade made no second program folder" test ! -e "$WINEPREFIX/drive_c/Program Files/ORVIK KV27"

# Uninstall while a preview runs: it ends, the saver goes, and so does the entry; the saver
# chosen before the first install is the current one again.
start_preview
uninstall_in_place "$program_dir"
e2e_expect_eq "the uninstall during a preview: exit code" 0 "$E2E_EXIT_CODE"
check_preview_ended "the uninstall"
e2e_check "the uninstall removed the previewed saver" test ! -e "$SystemDir/orvik-kv27.scr"
e2e_check "the uninstall removed the entry" e2e_not e2e_reg_has_key "$UninstallKey" /reg:64
check_previous_saver "the choice from before the first install is back" 'C:\windows\system32\previous.scr' 0
e2e_check "the uninstall run in place removed its folder and the one above, both made by the install" \
    wait_gone "$(unix_path 'C:\Saver')"

# A copy that ignores the close request keeps the file in use: install and uninstall stop with
# exit code 2 and change nothing, so the entry is there to try again.
silent_install "$setup" "/D=$program_dir"
cp "$stubborn" "$SystemDir/orvik-kv27.scr"
e2e_start stubborn_pid "$E2E_WORK/stubborn.log" wine "$InstalledSaver" 120
e2e_wait_line "$E2E_WORK/stubborn.log" '^window ' 20 >/dev/null || e2e_fail "the stubborn copy shows no window"
state_before=$(machine_state)
silent_install "$bumped_setup"
e2e_expect_eq "an install over a file held in use: exit code" 2 "$E2E_EXIT_CODE"
e2e_check "the install asked the copy holding the file to close" grep -q 'ignored WM_CLOSE' "$E2E_WORK/stubborn.log"
e2e_check "the install says the file is in use, and by which program" log_says setup 'wird gerade verwendet, von „Stubborn Saver“'
e2e_expect_eq "a failed install changed nothing" "$state_before" "$(machine_state)"
uninstall_in_place "$program_dir"
e2e_expect_eq "an uninstall of a file held in use: exit code" 2 "$E2E_EXIT_CODE"
e2e_expect_eq "a failed uninstall changed nothing, the entry stays" "$state_before" "$(machine_state)"
e2e_end "$stubborn_pid"
# Once the copy is gone, Apps' uninstall works; a saver picked since stays the current one.
e2e_reg_add "$DesktopKey" SCRNSAVE.EXE REG_SZ 'C:\windows\system32\other.scr'
silent_uninstall
check_uninstalled "$program_dir"
e2e_expect_eq "a saver picked since stays the current one" 'C:\windows\system32\other.scr' \
    "$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE)"

# What the uninstaller does with SCRNSAVE.EXE as the user may have left it: our saver however it
# is spelled stops being the current one, and the choice before the install comes back (a value
# that was not there goes again). Before each install an entry of another program or of a
# removed copy may name another folder: the install goes to its own folder all the same and
# leaves that folder's files alone, and so does the uninstall.
current_saver_cases=(
    "as installed|||-|-|"
    "in upper case|REG_SZ|C:\\WINDOWS\\SYSTEM32\\ORVIK-KV27.SCR|C:\\windows\\system32\\other.scr|1|C:\\users\\Public\\Documents"
    "with %SystemRoot%|REG_EXPAND_SZ|%SystemRoot%\\System32\\orvik-kv27.scr|%SystemRoot%\\System32\\previous.scr|0|C:\\windows"
)
default_dir='C:\Program Files\ORVIK KV27'
for entry in "${current_saver_cases[@]}"; do
    IFS='|' read -r spelling type data previous active stale_dir <<<"$entry"
    set_current_saver "$previous" "$active"
    stale_readme=
    if [ -n "$stale_dir" ]; then
        wine reg add "$UninstallKey" /v InstallLocation /d "$stale_dir" /f /reg:64 >/dev/null 2>&1
        wine reg add "$UninstallKey" /v UninstallString /d "\"$stale_dir\\uninstall.exe\"" /f /reg:64 >/dev/null 2>&1
        stale_readme="$(unix_path "$stale_dir")/README.txt"
        [ -e "$stale_readme" ] || printf 'Not ours.\r\n' >"$stale_readme"
        cp "$stale_readme" "$E2E_WORK/readme-of-${stale_dir//[:\\]/_}"
    fi
    silent_install "$setup"
    e2e_check "the default program folder is $default_dir" test -f "$(unix_path "$default_dir\\uninstall.exe")"
    [ -n "$type" ] && e2e_reg_add "$DesktopKey" SCRNSAVE.EXE "$type" "$data"
    silent_uninstall
    check_uninstalled "$default_dir"
    check_previous_saver "after the uninstall of our saver $spelling" "$previous" "$active"
    if [ -n "$stale_dir" ]; then
        e2e_check "$stale_dir: its README.txt is untouched" cmp -s "$E2E_WORK/readme-of-${stale_dir//[:\\]/_}" "$stale_readme"
        e2e_check "$stale_dir: no uninstaller of ours" test ! -e "$(unix_path "$stale_dir")/uninstall.exe"
    fi
done

# A folder given with /D whose readme is not ours: the install stops before it changes anything.
foreign_dir='C:\users\Public\Documents'
silent_install "$setup" "/D=$foreign_dir"
e2e_expect_eq "an install into a folder with a readme not ours: exit code" 2 "$E2E_EXIT_CODE"
e2e_check "$foreign_dir: its README.txt is untouched" \
    cmp -s "$E2E_WORK/readme-of-${foreign_dir//[:\\]/_}" "$(unix_path "$foreign_dir")/README.txt"
e2e_check "the stopped install put no saver in place" test ! -e "$SystemDir/orvik-kv27.scr"
e2e_check "the stopped install made no entry" e2e_not e2e_reg_has_key "$UninstallKey" /reg:64

# Hostile paths, each from the state the row before left: what is set up, what is run, its exit
# code ("-": not its own, NSIS's launcher returns at once) and what must hold then. "unchanged":
# the machine state (entry, settings, current saver, installed file, program_dir's files) is
# as before the run. A row's set-up may name program_dir, the folder that state watches.
default_dir='C:\Program Files\ORVIK KV27'

# hold_folder_shut DIR: makes DIR refuse new files (the Linux immutable flag; Wine reports
# access denied).
# Skips the row where the file system has no such flag.
hold_folder_shut() {
    mkdir -p "$(unix_path "$1")"
    chattr +i "$(unix_path "$1")" 2>/dev/null && return 0
    rm -rf "$(unix_path "$1")"
    skip_case "no immutable flag on this file system"
}
open_folder() { chattr -i "$(unix_path "$1")" 2>/dev/null; rm -rf "$(unix_path "$1")"; }

# keep_uninstaller DIR / put_back_uninstaller DIR [NAME]: what an uninstall run as NSIS leaves it
# with _?= from an older version is: its uninstaller in its folder and no entry.
keep_uninstaller() { cp "$(unix_path "$1")/uninstall.exe" "$E2E_WORK/kept-uninstall.exe"; }
put_back_uninstaller() { mkdir -p "$(unix_path "$1")" && cp "$E2E_WORK/kept-uninstall.exe" "$(unix_path "$1")/${2:-uninstall.exe}"; }

# hold_saver / let_go_saver: a copy that will not close keeps the installed file in use.
hold_saver() {
    cp "$stubborn" "$SystemDir/orvik-kv27.scr"
    e2e_start stubborn_pid "$E2E_WORK/stubborn.log" wine "$InstalledSaver" 120
    e2e_wait_line "$E2E_WORK/stubborn.log" '^window ' 20 >/dev/null || e2e_fail "the stubborn copy shows no window"
}
let_go_saver() { e2e_end "$stubborn_pid"; }

# short_saver_name: the installed saver's short 8.3 path, as Windows gives it.
short_saver_name() { wine cmd /c "for %I in ($InstalledSaver) do @echo %~sI" 2>/dev/null | tr -d '\r'; }

# desktop_values: SCRNSAVE.EXE and ScreenSaveActive as `reg query` shows them (type and data).
desktop_values() {
    wine reg query "$DesktopKey" 2>/dev/null | tr -d '\r' | grep -E '^ +(SCRNSAVE\.EXE|ScreenSaveActive) ' | sort
}

# set_desktop_value NAME TYPE DATA: sets one (TYPE "-": deletes it).
set_desktop_value() {
    if [ "$2" = - ]; then e2e_reg_delete "$DesktopKey" "$1"; else wine reg add "$DesktopKey" /v "$1" /t "$2" /d "$3" /f >/dev/null 2>&1; fi
}

# a_second_setup_waits: an interactive installer at its welcome page (it holds the mutex).
a_second_setup_waits() {
    e2e_start waiting_pid "$E2E_WORK/waiting.log" wine "$setup"
    e2e_wait_window --name "$SetupWindow" 30 >/dev/null || e2e_fail "the interactive installer shows no window"
}
# the_waiting_setup_is_cancelled: Escape on its welcome page: exit 1, cancelled by the user.
the_waiting_setup_is_cancelled() {
    local window
    window=$(e2e_visible_windows --name "$SetupWindow" | head -n 1)
    [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.3 key Escape 2>/dev/null
    if e2e_wait_exit "$waiting_pid" 20; then
        e2e_expect_eq "the installer cancelled on its welcome page: exit code" 1 "$E2E_EXIT_CODE"
    else
        e2e_fail "the installer still runs after Escape"
        e2e_end "$waiting_pid"
    fi
}

# interactive_keys SETUP DIR KEY...: the installer run interactively into DIR (/D=), each KEY
# pressed in turn on its foremost window (a page, or a message box of its own) once one shows,
# and the last one again every 2 s until it ends (a page still busy ignores it).
interactive_keys() {
    local setup=$1 dir=$2 pid key window i
    shift 2
    e2e_start pid "$E2E_WORK/interactive.log" wine "$setup" "/D=$dir"
    for key in "$@"; do
        e2e_wait_window --name "$SetupWindow" 30 >/dev/null || break
        sleep 1.5
        # (a message box of the installer comes last, with the same title)
        window=$(e2e_visible_windows --name "$SetupWindow" | tail -n 1)
        [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.3 key "$key" 2>/dev/null
    done
    for ((i = 0; i < 10; i++)); do
        e2e_running "$pid" || break
        sleep 2
        window=$(e2e_visible_windows --name "$SetupWindow" | tail -n 1)
        [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.3 key "$key" 2>/dev/null
    done
    if e2e_wait_exit "$pid" 20; then
        e2e_log "interactive $(basename "$setup") after $*: exit code $E2E_EXIT_CODE"
    else
        e2e_fail "interactive $(basename "$setup") still runs after $*"
        e2e_end "$pid"
    fi
}

unchanged() { e2e_expect_eq "$case_name: changed nothing" "$state_before" "$(machine_state)"; }

shut='C:\Gesperrt'
big_value=$(printf 'C:\\windows\\system32\\%01200d.scr' 0)
fault_cases=(
    # F1: the program folder refuses writes: nothing is placed, nothing stays.
    "F1 a program folder that refuses writes|program_dir=$shut; hold_folder_shut '$shut'|silent_install \"\$setup\" '/D=$shut'|2|unchanged; e2e_check \"\$case_name: says Zugriff verweigert\" log_says setup 'Zugriff verweigert'"
    "F1 the same, interactive: our Retry/Cancel box, Cancel|program_dir=$shut; hold_folder_shut '$shut'|interactive_keys \"\$setup\" '$shut' Return Escape|2|unchanged; e2e_check \"\$case_name: the page says nothing changed\" log_says setup 'Es wurde nichts geändert.'; open_folder '$shut'"
    # F2: our own uninstaller, left by a _?= uninstall, is ours; a move tidies the old folder.
    "F2 a reinstall after an uninstall that left its uninstaller|program_dir=\$default_dir; silent_install \"\$setup\"; keep_uninstaller \"\$default_dir\"; silent_uninstall; wait_gone \"\$(unix_path \"\$default_dir\")\"; put_back_uninstaller \"\$default_dir\"|silent_install \"\$setup\"|0|check_installed \"\$version\" \"\$saver\" \"\$default_dir\""
    "F2 a move with /D|program_dir='C:\\Bildschirmschoner'|silent_install \"\$setup\" '/D=C:\\Bildschirmschoner'|0|check_installed \"\$version\" \"\$saver\" 'C:\\Bildschirmschoner'; e2e_check \"\$case_name: the old folder is gone\" test ! -e \"\$(unix_path \"\$default_dir\")\""
    # F3: the entry's own command returns the real result.
    "F3 QuietUninstallString while the saver is held|hold_saver|silent_uninstall|2|unchanged; e2e_check \"\$case_name: names the program holding it\" log_says uninstall 'wird gerade verwendet, von „Stubborn Saver“'; let_go_saver"
    "F3 UninstallString, interactive as Apps runs it, once it is free|:|run_entry_command UninstallString '^Deinstallation von ORVIK KV27'|0|check_uninstalled 'C:\\Bildschirmschoner'"
    # F4: an old uninstaller of another folder removes nothing of the install the entry names.
    "F4 an old uninstaller of another install|silent_install \"\$setup\" '/D=C:\\KV27'; keep_uninstaller 'C:\\KV27'; silent_uninstall; wait_gone \"\$(unix_path 'C:\\KV27')\"; silent_install \"\$setup\"; put_back_uninstaller 'C:\\KV27'; program_dir=\$default_dir|uninstall_in_place 'C:\\KV27'|2|unchanged; rm -rf \"\$(unix_path 'C:\\KV27')\""
    # F5: an install cut off before its entry is repaired by a re-run.
    "F5 an install whose entry was lost|e2e_reg_delete \"\$UninstallKey\" /reg:64|silent_install \"\$setup\"|0|check_installed \"\$version\" \"\$saver\" \"\$default_dir\""
    # F6: a readme that only begins like ours is not ours.
    "F6 a user's readme that begins like ours|mkdir -p \"\$(unix_path 'C:\\Notes')\"; printf 'ORVIK KV27 - my own notes\\r\\n' >\"\$(unix_path 'C:\\Notes')/README.txt\"; program_dir='C:\\Notes'|silent_install \"\$setup\" '/D=C:\\Notes'|2|unchanged"
    "F6 a folder with another program's licence|mkdir -p \"\$(unix_path 'C:\\Werkzeug')\"; printf 'MIT License\\r\\n' >\"\$(unix_path 'C:\\Werkzeug')/LICENSE.txt\"; program_dir='C:\\Werkzeug'|silent_install \"\$setup\" '/D=C:\\Werkzeug'|2|unchanged"
    # F7: a copy of the uninstaller elsewhere deletes no foreign uninstall.exe and no install.
    "F7 a copy of the uninstaller next to a foreign uninstall.exe|mkdir -p \"\$(unix_path 'C:\\Fremd')\"; printf 'not ours' >\"\$(unix_path 'C:\\Fremd')/uninstall.exe\"; keep_uninstaller \"\$default_dir\"; put_back_uninstaller 'C:\\Fremd' orvik-uninstall.exe; program_dir='C:\\Fremd'|run_until_idle 'C:\\Fremd\\orvik-uninstall.exe' /S|-|unchanged; rm -rf \"\$(unix_path 'C:\\Fremd')\""
    # F8: the current saver named by its short 8.3 name is ours: the previous one comes back.
    "F8 the current saver by its short name|program_dir=\$default_dir; silent_uninstall; set_current_saver 'C:\\windows\\system32\\previous.scr' 0; silent_install \"\$setup\"; e2e_reg_add \"\$DesktopKey\" SCRNSAVE.EXE REG_SZ \"\$(short_saver_name)\"; e2e_log \"short name: \$(short_saver_name)\"|silent_uninstall|0|check_uninstalled \"\$default_dir\"; check_previous_saver \"\$case_name\" 'C:\\windows\\system32\\previous.scr' 0"
)
for row in "${fault_cases[@]}"; do
    IFS='|' read -r case_name arrange action expected then <<<"$row"
    case_skipped=
    skip_case() { e2e_log "skipped: $case_name: $*"; case_skipped=1; }
    eval "$arrange"
    [ -n "$case_skipped" ] && continue
    state_before=$(machine_state)
    eval "$action"
    [ "$expected" = - ] || e2e_expect_eq "$case_name: exit code" "$expected" "$E2E_EXIT_CODE"
    eval "$then"
done

# F9: the values before the install come back with their own type and bytes, whatever they are.
# Each row: SCRNSAVE.EXE's type and data, ScreenSaveActive's ("-": not there).
previous_value_cases=(
    "a REG_SZ over 1024 characters, a REG_DWORD|REG_SZ|$big_value|REG_DWORD|7"
    "a REG_MULTI_SZ, a REG_BINARY|REG_MULTI_SZ|C:\\a.scr\\0C:\\b.scr|REG_BINARY|0100ff"
    "a REG_SZ naming %windir%, none|REG_SZ|%windir%\\system32\\previous.scr|-|"
)
for row in "${previous_value_cases[@]}"; do
    IFS='|' read -r case_name saver_type saver_data active_type active_data <<<"$row"
    set_desktop_value SCRNSAVE.EXE "$saver_type" "$saver_data"
    set_desktop_value ScreenSaveActive "$active_type" "$active_data"
    values_before=$(desktop_values)
    silent_install "$setup"
    e2e_expect_eq "F9 $case_name: the install's exit code" 0 "$E2E_EXIT_CODE"
    silent_uninstall
    e2e_expect_eq "F9 $case_name: the uninstall's exit code" 0 "$E2E_EXIT_CODE"
    e2e_expect_eq "F9 $case_name: the values are back as they were" "$values_before" "$(desktop_values)"
done
check_uninstalled "$default_dir"

# F10: no system or shared folder becomes the program folder; uninstall removes only the
# folders the install made.
profile=$(wine cmd /c echo %USERPROFILE% 2>/dev/null | tr -d '\r')
program_dir='C:\Nirgends'
for refused in 'C:\windows\system32' 'C:\windows' 'C:\' 'C:\users\Public' 'C:\users\Public\Documents' \
    "$profile" "$profile\\Documents"; do
    case_name="F10 /D=$refused"
    listing=$(ls "$(unix_path "$refused")" | md5sum)
    state_before=$(machine_state)
    silent_install "$setup" "/D=$refused"
    e2e_expect_eq "$case_name: exit code" 2 "$E2E_EXIT_CODE"
    unchanged
    e2e_expect_eq "$case_name: the folder's files are as they were" "$listing" "$(ls "$(unix_path "$refused")" | md5sum)"
done
mkdir -p "$(unix_path 'C:\Vorhanden')"
for dir in 'C:\Vorhanden' 'C:\Neu\Tief'; do
    silent_install "$setup" "/D=$dir"
    e2e_expect_eq "F10 /D=$dir: the install's exit code" 0 "$E2E_EXIT_CODE"
    silent_uninstall
    e2e_expect_eq "F10 /D=$dir: the uninstall's exit code" 0 "$E2E_EXIT_CODE"
done
e2e_check "F10: a folder that was there before the install stays" test -d "$(unix_path 'C:\Vorhanden')"
e2e_check "F10: the folders the install made go, the one above too" wait_gone "$(unix_path 'C:\Neu')"

# One installer or uninstaller at a time: a second one says so and changes nothing.
case_name="a second installer while one runs"
a_second_setup_waits
state_before=$(machine_state)
silent_install "$setup"
e2e_expect_eq "$case_name: exit code" 2 "$E2E_EXIT_CODE"
unchanged
e2e_check "$case_name: says another one runs" log_says setup 'läuft gerade'
the_waiting_setup_is_cancelled
unchanged

check_zip "$zip" "$saver" "$version"
check_zip "$bumped_dir/orvik-kv27-$bumped.zip" "$bumped_saver" "$bumped"
