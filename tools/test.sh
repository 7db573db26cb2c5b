#!/usr/bin/env bash
# Checks the C++ sources' format; builds the saver and its tests and runs them all under Wine
# on an Xvfb display of their own; then builds the native XScreenSaver hack and runs its tests
# and the renderer's, and the unit tests once more built with AddressSanitizer and UBSan
# (those start Xvfb displays of their own, so they run in parallel).
set -euo pipefail
source "$(dirname "$0")/common.sh"

kv27_ensure_packages
formatted=0
kv27_check_format || formatted=1
kv27_build
kv27_build_native linux
kv27_build_native linux-asan

work=$(mktemp -d /tmp/kv27-test.XXXXXX)
cleanup() { kv27_stop_wine; kv27_stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT

kv27_start_xvfb 1280x1024x24
kv27_start_wine "$work/wineprefix"
cd "$KV27_ROOT"
failed=$formatted
ctest --test-dir "$(kv27_build_dir)" --output-on-failure --timeout 300 "$@" || failed=1
ctest --preset linux -j8 || failed=1
ctest --preset linux-asan -j8 || failed=1
exit "$failed"
