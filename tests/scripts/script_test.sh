# What the script tests share: the source tree, a temporary directory removed at
# the end, and failures counted so that every case runs. Sourced, not run.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# Ends the test: status 1 when a case failed.
finish() {
  if ((failures)); then exit 1; fi
  echo "$1: all cases passed"
}
