#!/usr/bin/env bash
# Runs a test script; when it fails (not when it skips), runs it once more
# from scratch. For the screen reader test only: on a loaded machine its
# accessibility bus sometimes lost every event of a run, a fault of the
# test's bus and not of what the program announced.
# Usage: run_again_once.sh SCRIPT ARGS...
bash "$@"
status=$?
(( status == 0 || status == 77 )) && exit $status
echo "# failed ($status): run again from scratch"
bash "$@"
