#!/usr/bin/env bash
# Fails when a layer of the SIP core library includes a header of a layer above it.
# Layers from the bottom: base, store, sip, media, then core and features (the top, which may include anything).
set -euo pipefail
src=${1:?usage: check-layers.sh <talvio/src>}
declare -A above=(
  [base]="store sip media core features"
  [store]="sip media core features"
  [sip]="media core features"
  [media]="sip core features"
)
status=0
for layer in "${!above[@]}"; do
  for higher in ${above[$layer]}; do
    if grep -rnE "#include \"$higher/" "$src/$layer" >/tmp/check-layers.$$ 2>/dev/null; then
      echo "layer $layer includes $higher:"
      cat /tmp/check-layers.$$
      status=1
    fi
  done
done
rm -f /tmp/check-layers.$$
[ $status -eq 0 ] && echo "layers: no upward include"
exit $status
