#!/usr/bin/env bash
# A signed release: with a throwaway CA and a code-signing certificate made here, a build folder
# of this script's own configured with KV27_SIGNING_PFX and KV27_SIGNING_PASSWORD_FILE makes
# packages whose installer, uninstaller (as the installer writes it) and saver (in the ZIP and
# as installed) carry SHA-256 signatures that verify against that CA; the signed installer and
# uninstaller still run; the password shows in no build output; a password file without a
# final newline works as well as one with it. The unsigned build's packages carry no signature.
# Usage: installer_signing_e2e.sh ORVIK-KV27.SCR (ctest passes the built saver, KV27_SOURCE_DIR
# and KV27_BINARY_DIR). Skipped (exit 77) where nsis, osslsigncode or openssl is missing.
set -uo pipefail
# shellcheck source=e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
# shellcheck source=../tools/common.sh
source "$(dirname "$0")/../tools/common.sh"
: "${1:?usage: installer_signing_e2e.sh ORVIK-KV27.SCR}"
: "${KV27_SOURCE_DIR:?needs KV27_SOURCE_DIR}" "${KV27_BINARY_DIR:?needs KV27_BINARY_DIR}"
for tool in makensis osslsigncode openssl; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: no $tool"
        exit 77
    fi
done
e2e_begin
kv27_start_wine "$E2E_WORK/prefix"
trap 'e2e_end_all; kv27_stop_wine; e2e_finish' EXIT

UninstallKey='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ORVIK KV27'
version=$(sed -nE 's/^project\(.* VERSION ([0-9]+\.[0-9]+\.[0-9]+).*/\1/p' "$KV27_SOURCE_DIR/CMakeLists.txt")

# verifies FILE: osslsigncode finds a signature that chains to our CA.
verifies() { osslsigncode verify -CAfile "$E2E_WORK/ca.pem" -in "$1" >"$E2E_WORK/verify.log" 2>&1; }
# unsigned FILE: no signature at all.
unsigned() { ! osslsigncode extract-signature -in "$1" -out "$E2E_WORK/extracted.der" >/dev/null 2>&1; }

# The CA, and a code-signing certificate it issued, in a PKCS#12 file with a password.
password="kv27 geheim $RANDOM$RANDOM"
cd "$E2E_WORK" || exit 1
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj "/CN=KV27 Test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign >openssl.log 2>&1 &&
    openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr -subj "/CN=KV27 Test Signer" >>openssl.log 2>&1 &&
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >signer.ext &&
    openssl x509 -req -in signer.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out signer.pem -days 2 \
        -extfile signer.ext >>openssl.log 2>&1 &&
    printf '%s\n' "$password" >password.txt &&
    openssl pkcs12 -export -inkey signer.key -in signer.pem -out signer.p12 -passout file:password.txt >>openssl.log 2>&1 ||
    e2e_give_up "no test certificate: $(tail -n 3 openssl.log)"
cd - >/dev/null || exit 1

# The signed build: a folder of its own, only what the packages need.
signed_dir="$E2E_WORK/build-signed"
(cd "$KV27_SOURCE_DIR" && cmake --preset mingw -B "$signed_dir" -DBUILD_TESTING=OFF \
    -DKV27_SIGNING_PFX="$E2E_WORK/signer.p12" -DKV27_SIGNING_PASSWORD_FILE="$E2E_WORK/password.txt") \
    >"$E2E_WORK/build.log" 2>&1 &&
    cmake --build "$signed_dir" --target package -j 8 >>"$E2E_WORK/build.log" 2>&1 ||
    e2e_give_up "signed package build: $(tail -n 5 "$E2E_WORK/build.log")"
setup="$signed_dir/orvik-kv27-$version-setup.exe"
mkdir -p "$E2E_WORK/zip" && unzip -q -o "$signed_dir/orvik-kv27-$version.zip" -d "$E2E_WORK/zip"
e2e_check "the signed installer verifies" verifies "$setup"
e2e_check "the signed installer's digest is SHA-256" grep -q 'Message digest algorithm *: SHA256' "$E2E_WORK/verify.log"
e2e_check "the ZIP's saver verifies" verifies "$E2E_WORK/zip/orvik-kv27.scr"
e2e_expect_eq "the password shows in no build output or build file" "" \
    "$(grep -rlF -- "$password" "$E2E_WORK/build.log" "$signed_dir" 2>/dev/null)"

# Installed and uninstalled with the signed files: the installed saver and the uninstaller the
# installer wrote verify, and both programs still do their work (exit codes are their own).
wine "$setup" /S >"$E2E_WORK/install.log" 2>&1
e2e_expect_eq "the signed installer's exit code" 0 "$?"
program_dir="$WINEPREFIX/drive_c/Program Files/ORVIK KV27"
e2e_check "the installed saver verifies" verifies "$WINEPREFIX/drive_c/windows/system32/orvik-kv27.scr"
e2e_check "the uninstaller it wrote verifies" verifies "$program_dir/uninstall.exe"
printf 'start "" /wait %s\r\nexit /b %%errorlevel%%\r\n' \
    "$(wine reg query "$UninstallKey" /v QuietUninstallString /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')" \
    >"$E2E_WORK/uninstall.bat"
wine cmd /c "$(e2e_winpath "$E2E_WORK/uninstall.bat")" >/dev/null 2>&1
e2e_expect_eq "the signed uninstaller's exit code" 0 "$?"
e2e_check "the signed uninstaller removed the saver" test ! -e "$WINEPREFIX/drive_c/windows/system32/orvik-kv27.scr"

# A password file without a final newline signs as well (the signing script, on a copy).
printf '%s' "$password" >"$E2E_WORK/password.txt"
cp "$1" "$E2E_WORK/copy.scr"
cmake -DKV27_SIGN_FILE="$E2E_WORK/copy.scr" -P "$signed_dir/generated/sign.cmake" >"$E2E_WORK/sign.log" 2>&1
e2e_check "a password file without a final newline signs" verifies "$E2E_WORK/copy.scr"

# Without the options nothing is signed.
cmake --build "$KV27_BINARY_DIR" --target package -j 8 >"$E2E_WORK/unsigned.log" 2>&1 ||
    e2e_fail "unsigned package build: $(tail -n 5 "$E2E_WORK/unsigned.log")"
mkdir -p "$E2E_WORK/unsigned" && unzip -q -o "$KV27_BINARY_DIR/orvik-kv27-$version.zip" -d "$E2E_WORK/unsigned"
e2e_check "the unsigned installer has no signature" unsigned "$KV27_BINARY_DIR/orvik-kv27-$version-setup.exe"
e2e_check "the unsigned ZIP's saver has no signature" unsigned "$E2E_WORK/unsigned/orvik-kv27.scr"
