#!/usr/bin/env bash
# The closing line of the test run, counted by scripts/lib.sh over the
# fixture suite in verdict/: runs with and without the failing test, two runs
# added up, and a run that stops in a step.
#   verdict_test.sh SCRIPTS-LIB FIXTURE-FOLDER CMAKE-GENERATOR
set -euo pipefail
lib=$1 fixture=$2 generator=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$fixture" -B "$work/build" -G "$generator" >/dev/null
# A tally of the run that started this check is not this one's.
unset QUILLFEN_TALLY

failures=0
# check NAME EXPECTED-STATUS EXPECTED-LAST-LINE SCRIPT: runs SCRIPT as a
# test run would, with the tally started; $build is the fixture's build.
check() {
  local name=$1 want=$2 last=$3 status=0
  bash -euo pipefail -c ". '$lib'; build='$work/build'; tallystart; $4" >"$work/out" 2>&1 ||
    status=$?
  if [ "$status" -ne "$want" ] || [ "$(tail -n 1 "$work/out")" != "$last" ]; then
    echo "FAILED: $name: status $status (wanted $want), last line wanted: $last"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $name: $last"
  fi
}
contains() {
  grep -qxF "$1" "$work/out" || { echo "FAILED: no line: $1"; failures=$((failures + 1)); }
}

check "a failing test" 1 "1 passed, 1 failed, 1 skipped" 'runtests "$build"'
contains "skipped: skips: nothing to try here"
check "no failing test" 0 "1 passed, 0 failed, 1 skipped" 'runtests "$build" -E fails'
check "none skipped" 0 "1 passed, 0 failed" 'runtests "$build" -R passes'
check "two runs and a skipped suite" 1 "2 passed, 1 failed, 3 skipped" \
  'runtests "$build"; runtests "$build" -E fails; skip "a suite: not here"'
check "a run that stops" 3 "1 passed, 1 failed" 'runtests "$build" -R passes; step "a build"; exit 3'
contains "failed: a build: stopped with status 3"
check "ctest without a summary" 1 "0 passed, 1 failed" 'runtests "$build/none"'
[ "$failures" -eq 0 ]
