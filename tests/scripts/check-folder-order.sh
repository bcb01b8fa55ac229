#!/usr/bin/env bash
# scripts/check-folder-order on a checkout of the test's own: every folder of the program and every layer of the SIP
# core, one source each. Which includes it takes for running up (by a folder's name, by a path relative to the source
# or through "..", between siblings) and which it lets pass, and that a folder of the SIP core outside its order fails.
#   tests/scripts/check-folder-order.sh <scripts/check-folder-order>
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

program=(updatecommon updater updateservice bridge platform sipcore utils settings provisioning media accounts contacts
         conference calls chat crm pbx notifications app)
layers=(base store sip media core features/calls features/media facade)

# A fresh checkout whose every source includes only its own header.
fresh() {
  rm -rf "$work/checkout"
  local folder
  for folder in "${program[@]}"; do
    mkdir -p "$work/checkout/$folder"
    printf '#include "%s/Thing.hpp"\n' "$folder" >"$work/checkout/$folder/Thing.cpp"
    : >"$work/checkout/$folder/Thing.hpp"
  done
  for folder in "${layers[@]}"; do
    mkdir -p "$work/checkout/talvio/src/$folder"
    printf '#include "%s/thing.hh"\n' "$folder" >"$work/checkout/talvio/src/$folder/thing.cc"
    : >"$work/checkout/talvio/src/$folder/thing.hh"
  done
}

# expect <pass|fail> <what> [<file> <include line>]: the script's verdict on a fresh checkout with that line added.
expect() {
  local want=$1 what=$2 file=${3:-} line=${4:-} got
  fresh
  [ -z "$file" ] || echo "$line" >>"$work/checkout/$file"
  if "$script" "$work/checkout" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $what"
  else
    echo "FAILED: $what: expected $want, the script said:" >&2
    sed 's/^/  /' "$work/out" >&2
    failures=$((failures + 1))
  fi
}

expect pass "a checkout whose sources include only themselves"
expect pass "a layer includes one below it" talvio/src/core/thing.cc '#include "sip/thing.hh"'
expect pass "the facade includes a feature" talvio/src/facade/thing.cc '#include "features/calls/thing.hh"'
expect pass "a feature includes another, relative to itself" talvio/src/features/calls/thing.cc \
  '#include "../media/thing.hh"'
expect pass "a relative include down" talvio/src/features/calls/thing.cc '#include "../../core/thing.hh"'
expect pass "a header beside the source" talvio/src/core/thing.cc '#include "thing.hh"'
expect fail "a layer includes one above it" talvio/src/core/thing.cc '#include "features/calls/thing.hh"'
expect fail "with angle brackets" talvio/src/sip/thing.cc '#include <core/thing.hh>'
expect fail "siblings on one floor" talvio/src/sip/thing.cc '#include "media/thing.hh"'
expect fail "relative to the source, up one folder" talvio/src/core/thing.cc '#include "../features/calls/thing.hh"'
expect fail "relative to the source, up two folders" talvio/src/features/calls/thing.cc '#include "../../facade/thing.hh"'
expect fail "relative to the source, with a leading ./" talvio/src/core/thing.cc '#include "./../facade/thing.hh"'
expect fail "through .. inside the path" talvio/src/core/thing.cc '#include "core/../facade/thing.hh"'
expect fail "with spaces in the directive" talvio/src/base/thing.hh '  #  include   "store/thing.hh"'
expect fail "a program folder includes one above it" calls/Thing.cpp '#include "app/Thing.hpp"'
expect fail "a program folder, relative to the source" calls/Thing.cpp '#include "../app/Thing.hpp"'
expect fail "a program folder's header, relative" bridge/Thing.hpp '#include "../platform/Thing.hpp"'
expect pass "a program folder includes one below it, relative" app/Thing.cpp '#include "../calls/Thing.hpp"'

# A folder of the SIP core that is no layer of its order: its includes would not be checked.
fresh
mkdir -p "$work/checkout/talvio/src/top"
echo '#include "facade/thing.hh"' >"$work/checkout/talvio/src/top/thing.cc"
if "$script" "$work/checkout" >"$work/out" 2>&1 || ! grep -q 'top' "$work/out"; then
  echo "FAILED: a folder of the SIP core outside its order is not named as such:" >&2
  sed 's/^/  /' "$work/out" >&2
  failures=$((failures + 1))
else
  echo "ok: a folder of the SIP core outside its order"
fi

[ $failures -eq 0 ] && echo "check-folder-order: all cases as expected"
exit $((failures > 0))
