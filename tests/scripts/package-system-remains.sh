#!/usr/bin/env bash
# The package's system test (tests/desktop/package-system.sh) removes what a run killed by its time limit left: the
# limit kills the run with its processes and no trap of it runs, so that its folder (the packages it made) and its
# control groups stay. A later run removes those of every run whose process has ended, and keeps those of a run still
# going. The run here stops early (its build folder makes no package), after that removal.
#   package-system-remains.sh <package-system.sh>
set -uo pipefail
script=$1
. "$(dirname "$0")/checks.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: only root makes control groups"
  exit 77
fi
unified=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts)
own=$(sed -n 's/^0:://p' /proc/self/cgroup)
if [ -z "$unified" ]; then
  echo "skipped: no cgroup2 hierarchy is mounted"
  exit 77
fi
dir=$(mktemp -d)
groups=$unified${own%/}
ended="" running=""
finish() {
  [ -z "$running" ] || kill "$running" 2> /dev/null
  for group in "$groups/brevane-package-test-$ended" "$groups/brevane-package-test-$running"; do
    [ -d "$group" ] && find "$group" -depth -type d -exec rmdir {} + 2> /dev/null
  done
  rm -rf "$dir"
}
trap finish EXIT
stages=$dir/stages
mkdir -p "$stages" "$dir/build"

# A run that ended (its process number free again), and one still going (a process of this test's).
sh -c 'exit 0' &
ended=$!
wait "$ended"
sleep 1000 &
running=$!
mkdir -p "$stages/system-$ended-Ab12Cd/packages" "$stages/system-$running-Ef34Gh/packages"
echo package > "$stages/system-$ended-Ab12Cd/packages/brevanepbx.deb"
echo package > "$stages/system-$running-Ef34Gh/packages/brevanepbx.deb"
mkdir -p "$groups/brevane-package-test-$ended/system.slice/brevanepbx-update.service" \
  "$groups/brevane-package-test-$ended/init.scope" "$groups/brevane-package-test-$running/init.scope"

output=$(bash "$script" "$dir/build" "$stages" 2>&1)
status=$?
check "the run stops without a package" [ "$status" -eq 1 ]
check "  (it says why)" grep -q "the build made no package" <<< "$output"
check "the ended run's folder is removed" not test -e "$stages/system-$ended-Ab12Cd"
check "  (and its control groups)" not test -e "$groups/brevane-package-test-$ended"
check "the running run's folder is kept" test -f "$stages/system-$running-Ef34Gh/packages/brevanepbx.deb"
check "  (and its control group)" test -d "$groups/brevane-package-test-$running/init.scope"
check "the run removed its own folder" [ "$(ls "$stages")" = "system-$running-Ef34Gh" ]
[ "$failures" -eq 0 ] || echo "$output" >&2
checks_done
