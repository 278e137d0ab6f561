#!/usr/bin/env bash
# The closing lines of the test run, counted by scripts/lib.sh over the
# fixture suite in verdict/: runs with and without the failing tests, two
# runs added up, and a run that stops in a step. Above the last line come
# the skips' lines, then the failures'.
#   verdict_test.sh SCRIPTS-LIB FIXTURE-FOLDER CMAKE-GENERATOR
set -euo pipefail
lib=$1 fixture=$2 generator=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$fixture" -B "$work/build" -G "$generator" >/dev/null
# A tally of the run that started this check is not this one's.
unset QUILLFEN_TALLY

failures=0
# check NAME EXPECTED-STATUS SCRIPT LINE...: runs SCRIPT as a test run
# would, with the tally started ($build is the fixture's build); the lines
# given must be the last lines of its output.
check() {
  local name=$1 want=$2 script=$3 status=0 expected
  shift 3
  bash -euo pipefail -c ". '$lib'; build='$work/build'; tallystart; $script" >"$work/out" 2>&1 ||
    status=$?
  expected=$(printf '%s\n' "$@")
  if [ "$status" -ne "$want" ] || [ "$(tail -n $# "$work/out")" != "$expected" ]; then
    echo "FAILED: $name: status $status (wanted $want), last lines wanted:"
    sed 's/^/    /' <<<"$expected"
    echo "  the output:"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  else
    echo "ok: $name: $(tail -n 1 "$work/out")"
  fi
}
lacks() {
  ! grep -qxF "$1" "$work/out" || { echo "FAILED: a line: $1"; failures=$((failures + 1)); }
}
heading="== skipped and failed"

check "failing tests" 1 'runtests "$build"' "$heading" \
  "skipped: skips: nothing to try here" \
  "failed: fails" \
  "failed: fails/by its timeout (Timeout)" \
  "1 passed, 2 failed, 1 skipped"
check "no failing test" 0 'runtests "$build" -E fails' "$heading" \
  "skipped: skips: nothing to try here" \
  "1 passed, 0 failed, 1 skipped"
check "none skipped" 0 'runtests "$build" -R passes' "1 passed, 0 failed"
lacks "$heading"
check "two runs and a skipped suite" 1 \
  'runtests "$build" -R "^fails$"; runtests "$build" -E fails; skip "a suite: not here"' "$heading" \
  "skipped: skips: nothing to try here" \
  "skipped: a suite: not here" \
  "failed: fails" \
  "1 passed, 1 failed, 2 skipped"
check "a failure named with where it ran" 1 \
  'ctest --test-dir "$build" -L rom >"$build/log" || true
  tallyctest "$build/log" "$build/Testing/Temporary/LastTest.log" 8 "in a root"' "$heading" \
  "failed: fails (in a root)" \
  "0 passed, 1 failed"
check "a run that stops" 3 'runtests "$build" -R passes; step "a build"; exit 3' "$heading" \
  "failed: a build: stopped with status 3" \
  "1 passed, 1 failed"
check "ctest without a summary" 1 'runtests "$build/none"' "$heading" \
  "failed: ctest stopped with status 1 before its summary" \
  "0 passed, 1 failed"
[ "$failures" -eq 0 ]
