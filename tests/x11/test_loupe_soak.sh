#!/usr/bin/env bash
# The loupe opened and closed many times in one process under a real X
# server: anonymous memory, file descriptors and threads come back to where
# they were after a few uses (see loupe_soak.cpp).
# Usage: test_loupe_soak.sh PATH/TO/loupe_soak [USES]
set -u

probe=${1:?usage: test_loupe_soak.sh LOUPE_SOAK [USES]}

source "$(dirname "$0")/lib.sh"
require Xvfb xdotool
start_xvfb

"$probe" "${2:-600}" || fail "the loupe keeps something a use"
echo "PASS"
