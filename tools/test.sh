#!/usr/bin/env bash
# Builds the saver and its tests and runs them all under Wine on an Xvfb display of their own.
set -euo pipefail
source "$(dirname "$0")/common.sh"

kv27_ensure_packages
kv27_build

work=$(mktemp -d /tmp/kv27-test.XXXXXX)
cleanup() { kv27_stop_wine; kv27_stop_xvfb; rm -rf "$work"; }
trap cleanup EXIT

kv27_start_xvfb 1280x1024x24
kv27_start_wine "$work/wineprefix"
cd "$KV27_ROOT"
ctest --test-dir "$(kv27_build_dir)" --output-on-failure --timeout 300 "$@"
