# Sourced by the program tests: a scratch folder that goes when the test ends
# (made writable first, as a test may take the write rights away) and a count
# of failures.
scratch="$(mktemp -d)"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The end of a test: status 1 after any failure, else the line that says what held.
finish() {
  [ $failures -eq 0 ] || exit 1
  echo "$1"
}
