#!/usr/bin/env bash
# Checks the C++ sources' format; builds the saver and its tests and runs them all under Wine;
# then builds the native XScreenSaver hack and runs its tests and the renderer's, and the unit
# tests once more built with AddressSanitizer and UBSan (those start Xvfb displays of their own,
# so they run in parallel). Arguments go to the Windows tests' ctest (say -R NAME) and leave the
# native suites out.
set -euo pipefail
source "$(dirname "$0")/common.sh"

kv27_ensure_packages
formatted=0
kv27_check_format || formatted=1
kv27_build
kv27_build_native linux
kv27_build_native linux-asan

work=$(mktemp -d /tmp/kv27-test.XXXXXX)
side=
cleanup() {
    [ -n "$side" ] && kill "$side" 2>/dev/null && wait "$side" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cd "$KV27_ROOT"

# wine_tests PREFIX CTEST-ARGUMENTS...: Windows tests on a desk of their own, an Xvfb display
# and a Wine prefix that they share one test at a time.
wine_tests() {
    local prefix=$1
    shift
    (
        trap 'kv27_stop_wine; kv27_stop_xvfb' EXIT
        kv27_start_xvfb 1280x1024x24
        kv27_start_wine "$prefix"
        ctest --test-dir "$(kv27_build_dir)" --output-on-failure --timeout 300 "$@"
    )
}

failed=$formatted
if [ $# -gt 0 ]; then
    wine_tests "$work/wineprefix" "$@" || failed=1
    exit "$failed"
fi
# The installer's tests take a third of the Windows suite's time: they run on a second desk
# beside the rest, and the native suites after them there. Their output follows the rest's.
(
    status=0
    wine_tests "$work/installer-prefix" -R '^installer_' || status=1
    ctest --preset linux -j8 || status=1
    ctest --preset linux-asan -j8 || status=1
    exit "$status"
) >"$work/side.log" 2>&1 &
side=$!
wine_tests "$work/wineprefix" -E '^installer_' || failed=1
wait "$side" || failed=1
side=
cat "$work/side.log"
exit "$failed"
