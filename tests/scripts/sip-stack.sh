#!/usr/bin/env bash
# scripts/sip-stack on a source package of the test's own: apt-cache, apt-get and autoreconf are stand-ins on PATH,
# the source's configure makes a library of its source file, and the checkout has two patches of its own. What the
# script builds, when it fetches, what it skips and what it says, with Debian's source version changing under it.
#   tests/scripts/sip-stack.sh <scripts/sip-stack>
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/checks.sh"

# The checkout: the script, and two patches of the source file.
checkout=$work/checkout
mkdir -p "$checkout/scripts" "$checkout/talvio/sip-stack"
cp "$script" "$checkout/scripts/sip-stack"
for n in one two; do
  cat >"$checkout/talvio/sip-stack/000$([ $n = one ] && echo 1 || echo 2)-mend-$n.patch" <<PATCH
--- a/src/stack.c
+++ b/src/stack.c
@@ -1,3 +1,3 @@
 /* the stack */
-mend $n: no
+mend $n: yes
 /* end */
PATCH
done
# (Each patch changes a line of its own; "mend two" comes first in the file.)
# A patch with two lines of context that gives the second function the check the first one has: the text it leaves
# is also the first function's, so that undone it seems to fit there too, though the source does not hold it.
cat >"$checkout/talvio/sip-stack/0000-check-two.patch" <<'PATCH'
--- a/src/stack.c
+++ b/src/stack.c
@@ -14,4 +14,6 @@
 int two(struct s *p)
 {
+  if (!p)
+    return -1;
   p->count++;
   return 0;
PATCH

# The package lists and the archive: FAKE_VERSIONS lists the source versions the lists know; a version whose name
# ends in "+deb12u1" holds the change of the second patch already. FAKE_OFFLINE makes apt-get fail as without network.
bin=$work/bin
mkdir -p "$bin"
cat >"$bin/apt-cache" <<'TOOL'
#!/usr/bin/env bash
[ "$1" = showsrc ] || exit 100
for v in ${FAKE_VERSIONS:-}; do printf 'Package: sofia-sip\nBinary: libsofia-sip-ua0\nVersion: %s\nStandards-Version: 4.6.2\n\n' "$v"; done
TOOL
cat >"$bin/apt-get" <<'TOOL'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_CALLS"
[ -z "${FAKE_OFFLINE:-}" ] || { echo "E: Temporary failure resolving 'deb.debian.org'" >&2; exit 100; }
[ "$1" = source ] || exit 100
want=${!#}
version=${want#sofia-sip=}
[ "$version" != "$want" ] || version=$(printf '%s\n' $FAKE_VERSIONS | sort -V | tail -n 1)
tree=sofia-sip-${version%%-*}
mkdir -p "$tree/src" "$tree/debian"
two=no
case $version in *+deb12u1) two=yes ;; esac
printf '/* the stack */\nmend two: %s\n/* end */\n/* the stack */\nmend one: no\n/* end */\n' "$two" >"$tree/src/stack.c"
printf 'int one(struct s *p)\n{\n  if (!p)\n    return -1;\n  p->count++;\n  return 0;\n}\nint two(struct s *p)\n{\n  p->count++;\n  return 0;\n}\n' >>"$tree/src/stack.c"
printf 'sofia-sip (%s) bookworm; urgency=medium\n\n  * A version.\n\n -- Tests <tests@localhost>  Mon, 28 Dec 2026 00:00:00 +0000\n' \
  "$version" >"$tree/debian/changelog"
cat >"$tree/configure" <<'CONFIGURE'
#!/usr/bin/env bash
prefix=${1#--prefix=}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p libsofia-sip-ua packages
printf 'all:\n\ttrue\ninstall:\n\tmkdir -p %s/lib\n\tcp %s/src/stack.c %s/lib/libsofia-sip-ua.so.0\n' \
  "$prefix" "$here" "$prefix" >libsofia-sip-ua/Makefile
printf 'install:\n\tmkdir -p %s/lib/pkgconfig\n' "$prefix" >packages/Makefile
CONFIGURE
chmod +x "$tree/configure"
TOOL
printf '#!/bin/sh\nexit 0\n' >"$bin/autoreconf"
chmod +x "$bin"/*
export PATH=$bin:$PATH FAKE_CALLS=$work/calls
: >"$FAKE_CALLS"
folder=$work/stack
library=$folder/install/lib/libsofia-sip-ua.so.0
run() { "$checkout/scripts/sip-stack" "$folder" >"$work/out" 2>&1; }
said() { grep -qF -- "$1" "$work/out"; }
calls() { wc -l <"$FAKE_CALLS"; }

# The first build: the lists' version, fetched by its version, both patches applied; the version said.
export FAKE_VERSIONS="1.12.11-6"
check "first build" run
check "the version fetched is the lists'" grep -qx "source -q sofia-sip=1.12.11-6" "$FAKE_CALLS"
check "both patches applied" grep -q "mend one: yes" "$library"
check "  (the second too)" grep -q "mend two: yes" "$library"
check "a patch whose text is found elsewhere is applied, not skipped" [ "$(grep -c 'if (!p)' "$library")" -eq 2 ]
check "  (not said to be there)" bash -c '! grep -q "0000-check-two.patch is already" "$0"' "$work/out"
check "the built version is said" said "sofia-sip 1.12.11-6 built into"

# Found built: nothing fetched, no network needed, the version said.
export FAKE_OFFLINE=1
check "found built, offline" run
check "nothing fetched" [ "$(calls)" -eq 1 ]
check "the version found is said" said "sofia-sip 1.12.11-6, built before"

# Lists without the source (removed): the build is kept, offline.
check "no source in the lists: kept" env FAKE_VERSIONS= "$checkout/scripts/sip-stack" "$folder"
check "  (nothing fetched)" [ "$(calls)" -eq 1 ]

# A security fix in the lists: built again from it. Offline the build before is kept, and said to be the older one;
# online the new version is built, and the patch that Debian took into its source is skipped.
export FAKE_VERSIONS="1.12.11-6 1.12.11-6+deb12u1"
check "a new version offline keeps the build" run
check "  (said)" said "apt-get source sofia-sip=1.12.11-6+deb12u1 failed"
check "  (its version said)" said "sofia-sip 1.12.11-6, built before, is kept"
check "  (still there)" grep -q "mend two: yes" "$library"
unset FAKE_OFFLINE
check "the new version is built" run
check "  (fetched by its version)" grep -qx "source -q sofia-sip=1.12.11-6+deb12u1" "$FAKE_CALLS"
check "  (the version said)" said "sofia-sip 1.12.11-6+deb12u1 built into"
check "the patch in the source is skipped" said "0002-mend-two.patch is already in sofia-sip 1.12.11-6+deb12u1: skipped"
check "  (the other applied)" grep -q "mend one: yes" "$library"
check "  (the skipped one's change there once)" [ "$(grep -c 'mend two: yes' "$library")" -eq 1 ]
calls_before=$(calls)
check "then found" run
check "  (nothing fetched)" [ "$(calls)" -eq "$calls_before" ]

# A patch that neither applies nor is there fails the build, naming it.
printf -- '--- a/src/stack.c\n+++ b/src/stack.c\n@@ -1,3 +1,3 @@\n /* the stack */\n-mend three: no\n+mend three: yes\n /* end */\n' \
  >"$checkout/talvio/sip-stack/0003-mend-three.patch"
check "a patch that does not apply fails" bash -c '! "$0" "$1" >"$2" 2>&1' "$checkout/scripts/sip-stack" "$folder" "$work/out"
check "  (naming it)" said "0003-mend-three.patch does not apply to sofia-sip 1.12.11-6+deb12u1"

checks_done
