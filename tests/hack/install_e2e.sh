#!/usr/bin/env bash
# The hack's install and its Debian package: `cmake --install` with a prefix and DESTDIR puts
# the program where Debian's XScreenSaver looks for hacks, the settings description where it
# looks for those, the manual page where man finds it, and a desktop entry naming the
# installed program where MATE's and Xfce's savers look, which desktop-file-validate accepts.
# The source package (debian/), built from a clean copy of the sources with nocheck as a
# packager would, holds the same files and Debian's copyright and changelog, its run-time
# dependencies read from the binary; lintian finds no error and no warning in it but the one
# every first upload outside Debian gets; the package's hack passes the package's own test
# (debian/tests) on a display of its own.
# Usage: install_e2e.sh ORVIK-KV27 BUILD_DIR (ctest passes both).
set -uo pipefail
# shellcheck source=../e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"
build=${2:?usage: install_e2e.sh ORVIK-KV27 BUILD_DIR}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
E2E_WORK=$(mktemp -d "/tmp/kv27-$E2E_NAME.XXXXXX")
trap e2e_finish EXIT
installed_hack=/usr/libexec/xscreensaver/orvik-kv27
entry=usr/share/applications/screensavers/orvik-kv27.desktop

root=$E2E_WORK/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$E2E_WORK/install.log" 2>&1
e2e_check "cmake --install succeeds" test $? -eq 0
e2e_check "the program in /usr/libexec/xscreensaver" test -x "$root$installed_hack"
e2e_check "the settings description in /usr/share/xscreensaver/config" \
    cmp -s "$root/usr/share/xscreensaver/config/orvik-kv27.xml" "$source_dir/hack/orvik-kv27.xml"
expected_files="./usr/libexec/xscreensaver/orvik-kv27 ./$entry ./usr/share/man/man6/orvik-kv27.6.gz \
./usr/share/xscreensaver/config/orvik-kv27.xml "
installed=$(cd "$root" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
e2e_expect_eq "nothing else installed" "$expected_files" "$installed"
e2e_check "the installed program runs" "$root$installed_hack" --help >/dev/null
e2e_check "the installed manual page shows" \
    bash -c "MANWIDTH=80 man -l '$root/usr/share/man/man6/orvik-kv27.6.gz' | grep -q 'xscreensaver-settings(1)'"
desktop-file-validate "$root/$entry" >"$E2E_WORK/desktop-file-validate.log" 2>&1
# Its one hint, no main category, is what a saver's entry is: the menus leave it out.
e2e_check "desktop-file-validate accepts the desktop entry, without error or warning" \
    test $? -eq 0 -a -z "$(grep -E ': (error|warning): ' "$E2E_WORK/desktop-file-validate.log")"
# What the savers read: the program by its installed path, started on their window.
for line in "Exec=$installed_hack --root" "TryExec=$installed_hack" "Categories=Screensaver;"; do
    e2e_check "the desktop entry says $line" grep -qxF "$line" "$root/$entry"
done

# A clean copy of the sources, as a checkout has them: no build folders, nothing a build in
# the tree left behind (debian/rules clean), and the upstream tarball made from it.
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
upstream=${version%-*}
e2e_expect_eq "debian/changelog's upstream version is project()'s" \
    "$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")" "$upstream"
copy=$E2E_WORK/package/orvik-kv27-$upstream
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./out --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
(cd "$copy" && debian/rules clean) >"$E2E_WORK/package.log" 2>&1
tar -C "$copy" --exclude=./debian -czf "$E2E_WORK/package/orvik-kv27_$upstream.orig.tar.gz" .
# The tests ran already: built with nocheck they are neither built nor run again.
(cd "$copy" && DEB_BUILD_OPTIONS="nocheck parallel=8" DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -us -uc) \
    >>"$E2E_WORK/package.log" 2>&1
e2e_check "dpkg-buildpackage makes the source and binary packages" test $? -eq 0
package=$E2E_WORK/package/orvik-kv27_${version}_$(dpkg --print-architecture).deb
changes=${package%.deb}.changes
e2e_check "the package is there" test -f "$package"
if [ -f "$package" ]; then
    files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort | tr '\n' ' ')
    e2e_expect_eq "the package holds the installed files and Debian's" \
        "./usr/libexec/xscreensaver/orvik-kv27 ./$entry ./usr/share/doc/orvik-kv27/changelog.Debian.gz \
./usr/share/doc/orvik-kv27/copyright ./usr/share/man/man6/orvik-kv27.6.gz \
./usr/share/xscreensaver/config/orvik-kv27.xml " "$files"
    depends=$(dpkg-deb -f "$package" Depends)
    # As dpkg-shlibdeps reads them from the binary: GLVND's libraries, and versions.
    for library in 'libc6 (>= 2.' libglx0 libopengl0 libx11-6 'libstdc++6 (>= '; do
        e2e_check "the package depends on $library" grep -qF -- "$library" <<<"$depends"
    done
    e2e_expect_eq "it recommends a screen saver" "xscreensaver | mate-screensaver | xfce4-screensaver" \
        "$(dpkg-deb -f "$package" Recommends)"
    unpacked=$E2E_WORK/unpacked
    dpkg-deb -x "$package" "$unpacked"
    e2e_check "its copyright is debian/copyright, under the Expat licence" \
        bash -c "cmp -s '$source_dir/debian/copyright' '$unpacked/usr/share/doc/orvik-kv27/copyright' &&
            grep -qx 'License: Expat' '$unpacked/usr/share/doc/orvik-kv27/copyright'"
    e2e_check "the desktop entry is the installed one" cmp -s "$root/$entry" "$unpacked/$entry"
    KV27_HACK=$unpacked$installed_hack "$source_dir/debian/tests/draws-on-root" >"$E2E_WORK/autopkgtest.log" 2>&1
    e2e_check "the package's hack passes debian/tests/draws-on-root" test $? -eq 0
    # Everything lintian says goes to the log, pedantic notes too; errors and warnings fail.
    lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs --display-info --pedantic \
        --tag-display-limit 0 "$changes" >"$E2E_WORK/lintian.log" 2>&1
    e2e_check "lintian finds no error and no warning in the source and binary packages" test $? -eq 0
    grep -E '^[EWIPX]: ' "$E2E_WORK/lintian.log" >&2
fi
[ "$E2E_FAILURES" -eq 0 ] ||
    cat "$E2E_WORK/install.log" "$E2E_WORK/desktop-file-validate.log" "$E2E_WORK/autopkgtest.log" \
        "$E2E_WORK/lintian.log" >&2
[ "$E2E_FAILURES" -eq 0 ] || tail -n 40 "$E2E_WORK/package.log" >&2
