#!/usr/bin/env bash
# The hack's install and package: `cmake --install` with a prefix and DESTDIR puts the
# program where Debian's XScreenSaver looks for hacks and the settings description where it
# looks for those; `cpack -G DEB` makes a package with the same files and the run-time
# dependencies, and the installed program runs.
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
installed=$(cd "$root" && find . -type f | sort | tr '\n' ' ')
e2e_expect_eq "nothing else installed" \
    "./usr/libexec/xscreensaver/orvik-kv27 ./usr/share/xscreensaver/config/orvik-kv27.xml " "$installed"
e2e_check "the installed program runs" "$root/usr/libexec/xscreensaver/orvik-kv27" --help >/dev/null

(cd "$build" && cpack -G DEB -B "$E2E_WORK/package") >"$E2E_WORK/cpack.log" 2>&1
package=$(ls "$E2E_WORK"/package/*.deb 2>/dev/null | head -n 1)
e2e_check "cpack -G DEB makes a package" test -n "$package"
if [ -n "$package" ]; then
    files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
    e2e_expect_eq "the package holds the same files" \
        "./usr/libexec/xscreensaver/orvik-kv27 ./usr/share/xscreensaver/config/orvik-kv27.xml " "$files"
    depends=$(dpkg-deb -f "$package" Depends)
    for library in libgl1 libglu1-mesa libx11-6; do
        e2e_check "the package depends on $library" grep -qw -- "$library" <<<"$depends"
    done
    e2e_expect_eq "the package's name" "orvik-kv27" "$(dpkg-deb -f "$package" Package)"
fi
[ "$E2E_FAILURES" -eq 0 ] || cat "$E2E_WORK/install.log" "$E2E_WORK/cpack.log" >&2
