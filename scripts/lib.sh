# What the scripts share; sourced, not run.

# Commands to run when the script ends, however it ends, in the order added;
# each is given the script's exit status, and may change it in $exitstatus.
atexit_commands=()
atexit() {
  [ ${#atexit_commands[@]} -gt 0 ] || trap 'runatexit $?' EXIT
  atexit_commands+=("$1")
}
runatexit() {
  local command
  exitstatus=$1
  for command in "${atexit_commands[@]}"; do
    "$command" "$1"
  done
  exit "$exitstatus"
}

# Run with sudo, whatever the script made in the clone ($top) goes back to
# the user who asked when it ends, so that a later run without sudo can
# rebuild and remove it.
givebackatexit() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_UID:-}" ] && [ "$SUDO_UID" != 0 ]; then
    atexit giveback
  fi
}
giveback() {
  find "$top" -xdev -uid 0 -exec chown -h "$SUDO_UID:$SUDO_GID" {} + 2>/dev/null || true
}

# The tally of a test run: one line "PASSED FAILED SKIPPED" for each suite,
# and each skip's and failure's line ("skipped: ...", "failed: ..."), in the
# file $QUILLFEN_TALLY, which the scripts that a run starts add to.
# tallystart makes it unless the script was started by a run that has one;
# the script that made it closes the run with its verdict.
tallystart() {
  tallyowner=
  if [ -z "${QUILLFEN_TALLY:-}" ]; then
    QUILLFEN_TALLY=$(mktemp)
    export QUILLFEN_TALLY
    tallyowner=1
  fi
  atexit tallyend
}
tally() {
  echo "$1 $2 $3" >>"$QUILLFEN_TALLY"
}

# A line of the verdict: shown now, and again above the closing line.
verdictline() {
  echo "$1"
  echo "$1" >>"$QUILLFEN_TALLY"
}

# A whole suite or check that was not run, and why: counted as one skipped.
skip() {
  verdictline "skipped: $*"
  tally 0 0 1
}

# A suite or check that failed as a whole: counted as one failure.
failure() {
  verdictline "failed: $*"
  tally 0 1 0
}

# What the run is doing, for the tally if it stops there: a step that
# stops the script counts as one failure.
step() {
  echo "== $*"
  current_step=$*
}

# Counts a ctest run from what it printed (LOG) and its LastTest.log, given
# the status it exited with, and names each test that skipped and why (the
# GoogleTest skip message, or else the test's last line of output) and each
# test that failed (with ctest's reason when it is not a plain failure, such
# as a timeout), the failures with WHERE after them when given. ctest's
# summary counts the skipped tests among the passed and leaves the disabled
# ones out; both are counted skipped here. Without a summary a failed ctest
# counts as one failure.
tallyctest() {
  local log=$1 lasttest=$2 status=$3 where=${4:+ ($4)} counts
  counts=$(awk '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+$/ { failed = $4; total = $NF; summary = 1 }
    /^The following tests did not run:$/ { notrun = 1; next }
    notrun && /^\t *[0-9]+ - .* \((Skipped|Disabled)\)$/ {
      if ($NF == "(Skipped)") skipped++; else disabled++
      sub(/^\t *[0-9]+ - /, ""); sub(/ \([A-Za-z]+\)$/, ""); print "name " $0
      next
    }
    notrun { notrun = 0 }
    /^The following tests FAILED:$/ { failedlist = 1; next }
    failedlist && /^\t *[0-9]+ - / {
      sub(/^\t *[0-9]+ - /, "")
      sub(/\) [^()]*$/, ")") # labels after the reason
      reason = ""
      if (match($0, / \([A-Za-z ]+\)$/)) { reason = substr($0, RSTART); $0 = substr($0, 1, RSTART - 1) }
      sub(/  # GetParam\(\) = .*/, "")
      print "failed " $0 (reason == " (Failed)" ? "" : reason)
      next
    }
    failedlist { failedlist = 0 }
    END { print "counts", summary + 0, total - failed - skipped, failed + 0, skipped + disabled }
  ' "$log")
  local names summary passed failed skipped name
  read -r _ summary passed failed skipped <<<"$(grep '^counts ' <<<"$counts")"
  names=$(sed -n 's/^name //p' <<<"$counts")
  if [ -n "$names" ]; then
    awk -v names="$names" '
      BEGIN { n = split(names, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
      /^[0-9]+\/[0-9]+ Testing: / { name = substr($0, index($0, ": ") + 2); last = ""; reason = "" }
      /^Output:$/ { out = 1; getline; next }
      /^<end of output>$/ { out = 0; if (name in wanted) found[name] = reason != "" ? reason : last; next }
      out && /: Skipped$/ { grab = 1; next }
      out && grab && /^\[  SKIPPED \]/ { grab = 0; next }
      out && grab && NF { reason = reason (reason == "" ? "" : " ") $0; next }
      out && NF { last = $0 }
      END {
        for (i = 1; i <= n; i++)
          print "skipped: " list[i] (found[list[i]] != "" ? ": " found[list[i]] : "")
      }
    ' "$lasttest" 2>/dev/null || sed 's/^/skipped: /' <<<"$names"
  fi | while IFS= read -r name; do verdictline "$name"; done
  sed -n 's/^failed //p' <<<"$counts" | while IFS= read -r name; do
    echo "failed: $name$where" >>"$QUILLFEN_TALLY"
  done
  if [ "$summary" -eq 0 ]; then
    passed=0 failed=0 skipped=0
    if [ "$status" -ne 0 ]; then
      failure "ctest stopped with status $status before its summary$where"
      return
    fi
  fi
  tally "$passed" "$failed" "$skipped"
}

# Runs ctest in a build folder and counts it.
runtests() {
  local build=$1 status=0 log
  shift
  log=$(mktemp)
  ctest --test-dir "$build" --output-on-failure "$@" | tee "$log" || status=$?
  tallyctest "$log" "$build/Testing/Temporary/LastTest.log" "$status"
  rm -f "$log"
}

# A script that stops (STATUS not 0) in a step counts that step as failed.
# The script that made the tally then closes the run: under a heading, each
# skip's line and then each failure's, and last "N passed, N failed", then
# ", N skipped" when any were; it exits with STATUS, or 1 when anything
# failed.
tallyend() {
  local status=$1 passed failed skipped
  if [ "$status" -ne 0 ] && [ -n "${current_step:-}" ]; then
    failure "$current_step: stopped with status $status"
  fi
  [ -n "$tallyowner" ] || return 0
  read -r passed failed skipped < <(awk '/^[0-9]/ { p += $1; f += $2; s += $3 }
    END { print p + 0, f + 0, s + 0 }' "$QUILLFEN_TALLY")
  if grep -q '^skipped: \|^failed: ' "$QUILLFEN_TALLY"; then
    echo "== skipped and failed"
    grep '^skipped: ' "$QUILLFEN_TALLY" || true
    grep '^failed: ' "$QUILLFEN_TALLY" || true
  fi
  rm -f "$QUILLFEN_TALLY"
  if [ "$skipped" -gt 0 ]; then
    echo "$passed passed, $failed failed, $skipped skipped"
  else
    echo "$passed passed, $failed failed"
  fi
  if [ "$status" -eq 0 ] && [ "$failed" -gt 0 ]; then
    exitstatus=1
  fi
}
