#!/usr/bin/env bash
# The release packages, built here and used in a Wine prefix of this script's own: the package
# build names the installer and the ZIP after the project's version; the silent installer puts
# the saver into the 64-bit system folder, makes it the current saver and adds the Apps entry;
# the installed saver runs; the interactive installer of a copy of the sources with another
# version upgrades in place, every version field following that one line; the silent
# uninstaller removes it all but a saver picked since and the user's settings; the ZIPs hold
# the saver and its readme only. No installer's exit code is trusted: the checks look at what
# it did (a crashed installer under Wine returns 0 all the same).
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

# version_info FILE: the VERSIONINFO of an executable as "FILEVERSION PRODUCTVERSION FileVersion
# ProductVersion": the fixed part (after the signature 0xFEEF04BD and the structure's version)
# and the two strings.
version_info() {
    local hex fixed strings
    hex=$(wrestool -x --raw --type=16 "$1" 2>/dev/null | od -An -tx1 -v | tr -d ' \n')
    fixed=${hex#*bd04effe}
    [ "$fixed" != "$hex" ] || return 1
    strings=$(wrestool -x --raw --type=16 "$1" | iconv -f UTF-16LE -t UTF-8 | tr -c '[:print:]' '\n')
    printf '%s %s %s %s\n' "$(version_quad "${fixed:8:16}")" "$(version_quad "${fixed:24:16}")" \
        "$(awk 'found && NF { print; exit } $0 == "FileVersion" { found = 1 }' <<<"$strings")" \
        "$(awk 'found && NF { print; exit } $0 == "ProductVersion" { found = 1 }' <<<"$strings")"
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
# (the welcome page, then the finish page; the file page goes on by itself) until it ends.
interactive_install() {
    local setup=$1 pid window presses=0 i
    e2e_start pid "$E2E_WORK/interactive.log" wine "$setup"
    for ((i = 0; i < SetupLimit && presses < 10; i++)); do
        e2e_running "$pid" || break
        window=$(e2e_visible_windows --name "$SetupWindow" | head -n 1)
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
    e2e_expect_eq "$version: the program folder holds" "README.txt uninstall.exe" \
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

# check_zip ZIP SAVER VERSION: the saver byte for byte and the readme of that version, nothing else.
check_zip() {
    local zip=$1 built=$2 version=$3 dir="$E2E_WORK/unzipped-$3"
    e2e_expect_eq "$version: the ZIP holds" "README.txt orvik-kv27.scr" \
        "$(unzip -Z1 "$zip" 2>/dev/null | sort | tr '\n' ' ' | sed 's/ $//')"
    mkdir -p "$dir" && unzip -q -o "$zip" -d "$dir"
    e2e_check "$version: the ZIP's saver is the built one" cmp -s "$built" "$dir/orvik-kv27.scr"
    e2e_check "$version: the ZIP's readme names the version" grep -q "ORVIK KV27 $version" "$dir/README.txt"
}

# The packages of the build under test, named after its project() line.
version=$(project_version "$KV27_SOURCE_DIR")
build_packages "$KV27_BINARY_DIR"
setup="$KV27_BINARY_DIR/orvik-kv27-$version-setup.exe"
zip="$KV27_BINARY_DIR/orvik-kv27-$version.zip"
e2e_check "the installer is orvik-kv27-$version-setup.exe" test -f "$setup"
e2e_check "the ZIP is orvik-kv27-$version.zip" test -f "$zip"
e2e_expect_eq "the saver's version info" "$version.0 $version.0 $version.0 $version.0" "$(version_info "$saver")"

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
e2e_expect_eq "the copy's saver's version info" "$bumped.0 $bumped.0 $bumped.0 $bumped.0" "$(version_info "$bumped_saver")"

# Install, run, upgrade in place, pick another saver, uninstall.
e2e_reg_add "$E2E_SETTINGS_KEY" Helligkeit REG_DWORD 90
paths_before=$(environment_paths)
program_dir='C:\Saver\ORVIK'
silent_install "$setup" "/D=$program_dir"
check_installed "$version" "$saver" "$program_dir"
run_installed_saver
interactive_install "$bumped_setup"
check_installed "$bumped" "$bumped_saver" "$program_dir"
e2e_check "the upgrade made no second program folder" test ! -e "$WINEPREFIX/drive_c/Program Files/ORVIK KV27"
e2e_reg_add "$DesktopKey" SCRNSAVE.EXE REG_SZ 'C:\windows\system32\other.scr'
silent_uninstall
check_uninstalled "$program_dir"
e2e_expect_eq "a saver picked since stays the current one" 'C:\windows\system32\other.scr' \
    "$(e2e_reg_query "$DesktopKey" SCRNSAVE.EXE)"

# What the uninstaller does with SCRNSAVE.EXE as the user may have left it: our saver however it
# is spelled stops being the current one.
current_saver_cases=(
    "as installed||"
    "in upper case|REG_SZ|C:\\WINDOWS\\SYSTEM32\\ORVIK-KV27.SCR"
    "with %SystemRoot%|REG_EXPAND_SZ|%SystemRoot%\\System32\\orvik-kv27.scr"
)
default_dir='C:\Program Files\ORVIK KV27'
for entry in "${current_saver_cases[@]}"; do
    IFS='|' read -r spelling type data <<<"$entry"
    silent_install "$setup"
    e2e_check "the default program folder is $default_dir" test -f "$(unix_path "$default_dir\\uninstall.exe")"
    [ -n "$type" ] && e2e_reg_add "$DesktopKey" SCRNSAVE.EXE "$type" "$data"
    silent_uninstall
    check_uninstalled "$default_dir"
    e2e_check "SCRNSAVE.EXE naming our saver $spelling is removed" e2e_not e2e_reg_query "$DesktopKey" SCRNSAVE.EXE
done

check_zip "$zip" "$saver" "$version"
check_zip "$bumped_dir/orvik-kv27-$bumped.zip" "$bumped_saver" "$bumped"
