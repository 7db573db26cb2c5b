#!/usr/bin/env bash
# The README's native build on a machine with the build packages alone: with GoogleTest's
# sources hidden (an empty folder over /usr/src/googletest in a mount namespace of our own),
# `cmake --preset linux` says the tests are skipped and the build makes the hack.
# Usage: build_without_googletest_e2e.sh ORVIK-KV27 BUILD_DIR (ctest passes both); needs root
# for the mount namespace, else it is skipped (exit 77).
set -uo pipefail
# shellcheck source=../e2e_lib.sh
source "$(dirname "$0")/../e2e_lib.sh"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
unshare -m true 2>/dev/null || { e2e_log "skipped: no mount namespace without root"; exit 77; }
E2E_WORK=$(mktemp -d "/tmp/kv27-$E2E_NAME.XXXXXX")
trap e2e_finish EXIT

build=$E2E_WORK/build
# The preset as the README has it, into a folder of this run's own.
unshare -m sh -c 'mount -t tmpfs none /usr/src/googletest && cd "$1" &&
    cmake --preset linux -B "$2" && cmake --build "$2" -j "$(nproc)"' sh "$source_dir" "$build" \
    >"$E2E_WORK/build.log" 2>&1
e2e_check "the build succeeds" test $? -eq 0
e2e_check "it says the tests are skipped" grep -q 'No GoogleTest .* the tests are skipped' "$E2E_WORK/build.log"
e2e_check "it makes the hack" test -x "$build/orvik-kv27"
e2e_check "the hack runs" "$build/orvik-kv27" --help >/dev/null
e2e_check "no test program is made" test ! -e "$build/tests"
[ "$E2E_FAILURES" -eq 0 ] || tail -n 30 "$E2E_WORK/build.log" >&2
