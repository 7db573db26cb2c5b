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
# settings; a copy that will not end
# keeps the file in use, and then install and uninstall stop with exit code 2 and change
# nothing; a stale or foreign entry naming another folder neither redirects the install nor
# loses that folder's files; the ZIPs hold the saver, its readme and the licence only. An installer's exit
# code alone is not trusted: the checks look at what it did (a crashed installer under Wine
# returns 0 all the same).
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
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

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

# silent_uninstall: runs the entry's UninstallString with /S, as Add or Remove Programs does.
# The uninstaller copies itself to the temp folder, starts the copy and returns at once: only
# the end of Wine's server tells that the copy is done. So this run gets a server that ends on
# its own (the persistent one is ended first; nothing runs in the prefix then), and then the
# persistent one is back for the checks.
silent_uninstall() {
    local command path pid
    if ! command=$(e2e_reg_query "$UninstallKey" UninstallString /reg:64); then
        e2e_fail "no UninstallString to uninstall with"
        return 1
    fi
    path=${command#\"} path=${path%\"}
    wineserver -k
    e2e_start pid "$E2E_WORK/uninstall.log" wine "$path" /S
    if e2e_wait_exit "$pid" "$SetupLimit"; then
        e2e_log "uninstaller returned $E2E_EXIT_CODE"
    else
        e2e_fail "the uninstaller still runs after $SetupLimit s"
        e2e_end "$pid"
    fi
    e2e_check "Wine's server ends after the uninstaller" timeout "$SetupLimit" wineserver -w
    wineserver -p
}

# uninstall_in_place DIR: runs DIR's uninstaller silently in place (_?=DIR, no spaces in DIR), so
# that its own exit code comes back in E2E_EXIT_CODE. It cannot delete itself then.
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
        printf '%s: %s\n' "$key" "$(md5sum <"$file" 2>/dev/null)"
    done
    printf 'SCRNSAVE.EXE %s, ScreenSaveActive %s\n' "$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE)" \
        "$(e2e_reg_query "$DesktopKey" ScreenSaveActive)"
    md5sum "$SystemDir/orvik-kv27.scr" 2>/dev/null
    ls "$(unix_path "$program_dir")" 2>/dev/null | tr '\n' ' '
}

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
    e2e_expect_eq "$version: entry's UninstallString, quoted" "\"$uninstaller\"" \
        "$(e2e_reg_query "$UninstallKey" UninstallString /reg:64)"
    e2e_check "$version: the uninstaller is there" test -f "$(unix_path "$uninstaller")"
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
    e2e_check "uninstalled: the program folder is gone" test ! -e "$(unix_path "$1")"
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
}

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

# An interactive install of the other version while the settings preview it: the preview ends,
# the file is replaced, the title names the version.
start_preview
interactive_install "$setup"
e2e_expect_eq "the installer's window title" "Installation von ORVIK KV27 $version" "$SetupTitle"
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
e2e_expect_eq "the uninstaller run in place is all that is left" "uninstall.exe" "$(ls "$(unix_path "$program_dir")")"
rm -rf "$(unix_path "$program_dir")"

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

check_zip "$zip" "$saver" "$version"
check_zip "$bumped_dir/orvik-kv27-$bumped.zip" "$bumped_saver" "$bumped"
