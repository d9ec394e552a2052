#!/usr/bin/env bash
# scripts/install-deps keeps apt's output in a log file of its own, made afresh and removed after:
# a link planted under a fixed name in the shared temporary folder (as another user could plant
# one for root to follow) is not written through, and nothing is left behind. apt-get, dpkg-query
# and sudo are fakes, so nothing is installed.
#
# install_deps_test.sh INSTALL_DEPS
set -euo pipefail

script=$1
work=$(mktemp -d)
planted=/tmp/brindleqr-apt.log
cleanup() {
    [ -L "$planted" ] && [ "$(readlink "$planted")" = "$work/victim" ] && rm -f "$planted"
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/bin" "$work/tmp"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"               # every package missing
printf '#!/bin/sh\necho "apt-get $*"\n' >"$work/bin/apt-get"        # says something, succeeds
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
echo precious >"$work/victim"
# The name the script once used; only when nobody else has it now.
[ -e "$planted" ] || [ -L "$planted" ] || ln -s "$work/victim" "$planted"

TMPDIR="$work/tmp" PATH="$work/bin:$PATH" bash "$script" 2>/dev/null

failures=0
if [ "$(cat "$work/victim")" != precious ]; then
    echo "FAIL: the log was written through the link $planted" >&2
    failures=$((failures + 1))
fi
if [ -n "$(ls -A "$work/tmp")" ]; then
    echo "FAIL: left in the temporary folder: $(ls -A "$work/tmp")" >&2
    failures=$((failures + 1))
fi
[ $failures -eq 0 ]
