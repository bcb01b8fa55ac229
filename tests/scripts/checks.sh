# What the shell tests share, sourced by each: `check WHAT COMMAND...` runs the command and prints "ok: WHAT" or
# "FAILED: WHAT" (counted in `failures`); `not COMMAND...` succeeds where the command fails; `checks_done` ends the
# test with its verdict.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
not() { ! "$@"; }
checks_done() {
  [ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
  echo "all passed"
}
