#!/usr/bin/env bash
# Runs a native test program on an Xvfb display of its own, whatever DISPLAY says, and ends
# that Xvfb again. Usage: with_xvfb.sh PROGRAM [ARGS...]; the program's exit status is ours.
set -uo pipefail
# shellcheck source=../../tools/common.sh
source "$(dirname "$0")/../../tools/common.sh"
kv27_start_xvfb 1280x1024x24 || exit 1
trap kv27_stop_xvfb EXIT
"$@"
