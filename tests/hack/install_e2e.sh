#!/usr/bin/env bash
# The hack's install and package: `cmake --install` with a prefix and DESTDIR puts the
# program where Debian's XScreenSaver looks for hacks, the settings description where it
# looks for those, the manual page where man finds it, and the copyright and changelog
# where Debian keeps them; `cpack -G DEB` makes a package with the same files, its run-time
# dependencies read from the binary, that lintian finds no error in; the installed program
# runs and its manual page shows.
# Usage: install_e2e.sh ORVIK-KV27 BUILD_DIR (ctest passes both).
set -uo pipefail
# shellcheck source=../e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"
build=${2:?usage: install_e2e.sh ORVIK-KV27 BUILD_DIR}
E2E_WORK=$(mktemp -d "/tmp/kv27-$E2E_NAME.XXXXXX")
trap e2e_finish EXIT

root=$E2E_WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$E2E_WORK/install.log" 2>&1
e2e_check "cmake --install succeeds" test $? -eq 0
e2e_check "the program in /usr/libexec/xscreensaver" test -x "$root/usr/libexec/xscreensaver/orvik-kv27"
e2e_check "the settings description in /usr/share/xscreensaver/config" \
    cmp -s "$root/usr/share/xscreensaver/config/orvik-kv27.xml" "$(dirname "$0")/../../hack/orvik-kv27.xml"
expected_files="./usr/libexec/xscreensaver/orvik-kv27 ./usr/share/doc/orvik-kv27/changelog.Debian.gz \
./usr/share/doc/orvik-kv27/copyright ./usr/share/man/man6/orvik-kv27.6.gz \
./usr/share/xscreensaver/config/orvik-kv27.xml "
installed=$(cd "$root" && find . -type f | sort | tr '\n' ' ')
e2e_expect_eq "nothing else installed" "$expected_files" "$installed"
e2e_check "the installed program runs" "$root/usr/libexec/xscreensaver/orvik-kv27" --help >/dev/null
e2e_check "the installed manual page shows" \
    bash -c "MANWIDTH=80 man -l '$root/usr/share/man/man6/orvik-kv27.6.gz' | grep -q 'xscreensaver-settings(1)'"

(cd "$build" && cpack -G DEB -B "$E2E_WORK/package") >"$E2E_WORK/cpack.log" 2>&1
package=$(ls "$E2E_WORK"/package/*.deb 2>/dev/null | head -n 1)
e2e_check "cpack -G DEB makes a package" test -n "$package"
if [ -n "$package" ]; then
    files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
    e2e_expect_eq "the package holds the same files" "$expected_files" "$files"
    depends=$(dpkg-deb -f "$package" Depends)
    # As dpkg-shlibdeps reads them from the binary: GLVND's libraries, and versions.
    for library in 'libc6 (>= 2.' libglx0 libopengl0 libx11-6 'libstdc++6 (>= '; do
        e2e_check "the package depends on $library" grep -qF -- "$library" <<<"$depends"
    done
    e2e_expect_eq "the package's name" "orvik-kv27" "$(dpkg-deb -f "$package" Package)"
    e2e_check "the package has an extended description" test "$(dpkg-deb -f "$package" Description | wc -l)" -gt 3
    lintian --fail-on error --no-tag-display-limit "$package" >"$E2E_WORK/lintian.log" 2>&1
    e2e_check "lintian finds no error in the package" test $? -eq 0
    grep -E '^[EW]: ' "$E2E_WORK/lintian.log" >&2
fi
[ "$E2E_FAILURES" -eq 0 ] || cat "$E2E_WORK/install.log" "$E2E_WORK/cpack.log" "$E2E_WORK/lintian.log" >&2
