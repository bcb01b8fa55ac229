#!/usr/bin/env bash
# scripts/setup with apt-get, apt-cache, dpkg-query, npm, sudo and systemctl as stand-ins on PATH, its apt source
# file and the stamp of the last list refresh in the test's folder: when it refreshes the package lists, what a
# failed refresh does, and the SIP stack's version it says.
#   tests/scripts/setup.sh <scripts/setup>
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

checkout=$work/checkout
mkdir -p "$checkout/scripts"
cp "$script" "$checkout/scripts/setup"
chmod +x "$checkout/scripts/setup"

# FAKE_VERSIONS: the source versions of sofia-sip that the lists know; FAKE_MISSING: a package not installed;
# FAKE_UPDATE_FAILS: apt-get update fails as without network. Every apt-get call is recorded.
bin=$work/bin
mkdir -p "$bin"
cat >"$bin/apt-get" <<'TOOL'
#!/usr/bin/env bash
case $1 in
  indextargets)
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    # A line at a time, as a program with more to say writes it: a reader that stops at its match meets the rest.
    for suite in "$codename" "$codename-updates" "$codename-security"; do
      echo "Sources $suite"
      sleep 0.2
    done
    exit 0 ;;
esac
echo "$*" >>"$FAKE_CALLS"
[ "$1" = update ] && [ -n "${FAKE_UPDATE_FAILS:-}" ] && { echo "E: Temporary failure resolving" >&2; exit 100; }
exit 0
TOOL
cat >"$bin/apt-cache" <<'TOOL'
#!/usr/bin/env bash
[ "$1" = showsrc ] || exit 100
for v in ${FAKE_VERSIONS:-}; do printf 'Package: sofia-sip\nVersion: %s\n\n' "$v"; done
TOOL
cat >"$bin/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
[ "${!#}" = "${FAKE_MISSING:-}" ] && exit 1
printf 'install ok installed'
TOOL
printf '#!/bin/sh\nexit 0\n' >"$bin/npm"
printf '#!/bin/sh\nexit 0\n' >"$bin/systemctl"
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin"/*
export PATH=$bin:$PATH FAKE_CALLS=$work/calls
export BREVANE_SETUP_SOURCE_LIST=$work/sources BREVANE_SETUP_UPDATE_STAMP=$work/periodic/update-success-stamp
export FAKE_VERSIONS="1.12.11-6"
stamp=$BREVANE_SETUP_UPDATE_STAMP
# Runs the setup, with the environment's assignments given.
run() { : >"$FAKE_CALLS"; env "$@" "$checkout/scripts/setup" >"$work/out" 2>&1; }
said() { grep -qF -- "$1" "$work/out"; }
updated() { grep -qx "update -qq" "$FAKE_CALLS"; }

# Lists never refreshed by it: refreshed, and the refresh marked.
check "no stamp: runs" run
check "  (the lists refreshed)" updated
check "  (the refresh marked)" [ -f "$stamp" ]
# The machine's own source lines name every suite: no source file of ours.
check "  (no source file written)" not test -e "$BREVANE_SETUP_SOURCE_LIST"
# Refreshed less than a day ago, every package installed: nothing fetched.
check "a fresh stamp: runs" run
check "  (no refresh)" not updated
check "  (nothing installed)" not grep -q "^install" "$FAKE_CALLS"
# A day old: refreshed again.
touch -d "25 hours ago" "$stamp"
check "a day-old stamp: runs" run
check "  (the lists refreshed)" updated
check "  (the stamp renewed)" [ -n "$(find "$stamp" -mmin -60)" ]

# A failed refresh of old lists with everything installed: said, the lists kept, the setup goes on.
touch -d "3 days ago" "$stamp"
check "a failed refresh of old lists: runs" run FAKE_UPDATE_FAILS=1
check "  (said)" said "apt-get update failed: the package lists stay as they were"
check "  (the stamp left old)" [ -z "$(find "$stamp" -mmin -60)" ]
# A package to install: a failed refresh stops the setup.
check "a failed refresh before an install fails" not run FAKE_UPDATE_FAILS=1 FAKE_MISSING=lintian
check "  (nothing installed)" not grep -q "^install" "$FAKE_CALLS"
check "an install refreshes the lists first" run FAKE_MISSING=lintian
check "  (refreshed)" [ "$(head -n 1 "$FAKE_CALLS")" = "update -qq" ]
check "  (then installed)" grep -q "^install -y -qq --no-install-recommends lintian$" "$FAKE_CALLS"

# The SIP stack's version: the lists' newest source, and whether the checkout's build holds it.
export FAKE_VERSIONS="1.12.11-6+deb12u1 1.12.11-6"
check "the stack not built yet: runs" run
check "  (the newest source said)" said "SIP stack: sofia-sip 1.12.11-6+deb12u1 (Debian's newest source), built at the next configure"
mkdir -p "$checkout/build-sip-stack/install"
echo "1.12.11-6" >"$checkout/build-sip-stack/install/.version"
check "an older build: runs" run
check "  (said to be built again)" said "build-sip-stack holds 1.12.11-6 and is built again at the next configure"
echo "1.12.11-6+deb12u1" >"$checkout/build-sip-stack/install/.version"
check "the build of the newest: runs" run
check "  (said)" said "SIP stack: sofia-sip 1.12.11-6+deb12u1 (Debian's newest source), built in build-sip-stack"
check "lists without the stack's source: runs" run FAKE_VERSIONS=
check "  (said)" said "the package lists name no source of sofia-sip"

checks_done
