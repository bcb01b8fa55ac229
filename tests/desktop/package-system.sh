#!/usr/bin/env bash
# The Debian package of a build, installed through the real dpkg into a copy of this machine's own system in which
# systemd runs as it runs in a container: the machine's root as the lower layer of an overlay whose changes stay in
# memory, systemd as the first process of namespaces of the test's own (mounts, processes, host name, IPC, network,
# control groups) with a control group of its own, /proc/sys and /sys read-only, no capability to load kernel
# modules or set the clock, and the units that would touch the machine (modules, sysctl, udev, time) masked.
#
#   package-system.sh <build folder> <work folder>
#
# What the package's maintainer scripts do to the update service there: a first installation enables the unit and
# starts it only where policy-rc.d allows; an upgrade keeps an administrator's "systemctl disable" (the unit neither
# enabled again nor started); the sandboxed service (its unit's directives) takes an update over its socket from the
# updater and installs it with dpkg, the package's scripts and dpkg's triggers running inside its sandbox, and comes
# back running the new version, its configuration's other settings kept; an upgrade restarts the running service
# where policy-rc.d allows the service alone; a removal stops the service and keeps its configuration, and a purge
# leaves neither its configuration nor its data nor its enablement behind. Only root can boot such a system: skipped
# otherwise (exit 77), failed under CI.
set -euo pipefail
unit=brevanepbx-update.service

# --- The first process of the new namespaces: lays the system out and becomes systemd. -------------------------
if [ "${1:-}" = --boot ]; then
  system=$2 work=$3
  mount --make-rprivate /
  mount -t tmpfs -o mode=0755 tmpfs "$system"
  mkdir "$system/upper" "$system/work" "$system/root"
  root=$system/root
  mount -t overlay overlay -o "lowerdir=/,upperdir=$system/upper,workdir=$system/work" "$root"
  mount -t proc proc "$root/proc"
  for file in sys sysrq-trigger; do
    [ -e "$root/proc/$file" ] || continue
    mount --bind "$root/proc/$file" "$root/proc/$file"
    mount -o remount,bind,ro "$root/proc/$file"
  done
  mount -t sysfs -o ro sysfs "$root/sys"
  # The control group of the test (the root of this control group namespace), for systemd alone.
  mount -t cgroup2 cgroup2 "$root/sys/fs/cgroup"
  mount -t tmpfs -o mode=0755 tmpfs "$root/dev"
  for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
  done
  mkdir "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=0755 tmpfs "$root/run"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  # The test's folder itself, whatever file system holds it.
  mkdir -p "$root$work"
  mount --bind "$work" "$root$work"
  for masked in systemd-modules-load.service systemd-sysctl.service systemd-binfmt.service \
    proc-sys-fs-binfmt_misc.automount systemd-udevd.service systemd-udev-trigger.service systemd-udev-settle.service \
    systemd-random-seed.service systemd-timesyncd.service systemd-remount-fs.service kmod-static-nodes.service \
    systemd-hwdb-update.service systemd-pstore.service systemd-firstboot.service sys-kernel-debug.mount \
    sys-kernel-tracing.mount sys-kernel-config.mount sys-fs-fuse-connections.mount dev-hugepages.mount; do
    ln -sf /dev/null "$root/etc/systemd/system/$masked"
  done
  exec chroot "$root" /usr/bin/setpriv \
    --bounding-set -sys_module,-sys_time,-sys_rawio,-sys_pacct,-syslog,-wake_alarm,-block_suspend,-mac_admin,-mac_override \
    /usr/bin/env -i container=brevane-test /lib/systemd/systemd --unit=sysinit.target
fi

# --- The test. -------------------------------------------------------------------------------------------------
build=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
  if [ -n "${CI:-}" ]; then
    echo "FAILED: the package's system test needs root, which CI is" >&2
    exit 1
  fi
  echo "skipped: only root can boot a system of its own"
  exit 77
fi
mkdir -p "$2"
stages=$(realpath "$2")
# The control group of the test's own is made below the test's, in the unified hierarchy.
own=$(sed -n 's/^0:://p' /proc/self/cgroup)
unified=$(awk '$3 == "cgroup2" { print $2; exit }' /proc/mounts)
# Removes a control group of the test's, with those that systemd made in it, once their processes have ended.
remove_cgroup() {
  for _ in 1 2 3 4 5; do
    find "$1" -depth -type d -exec rmdir {} + 2>/dev/null || true
    [ -d "$1" ] || break
    sleep 1
  done
}
# A run that a time limit killed (its processes, systemd's among them, killed with it, and no trap of it run) left its
# folder, with its packages, and its control groups: each run names its own with the number of its process, and the
# remains of one whose process has ended are removed.
ended() { [[ "$1" =~ ^[0-9]+$ ]] && ! kill -0 "$1" 2>/dev/null; }
for left in "$stages"/system-*; do
  [ -d "$left" ] || continue
  owner=${left##*/system-}
  if ended "${owner%%-*}"; then rm -rf "$left"; fi
done
if [ -n "$unified" ]; then
  for left in "$unified${own%/}"/brevane-package-test-*; do
    [ -d "$left" ] || continue
    if ended "${left##*-}"; then remove_cgroup "$left"; fi
  done
fi
work=$(mktemp -d "$stages/system-$$-XXXXXX")
cgroup=""
pid=""
. "$(dirname "$0")/../scripts/checks.sh"
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$unshare" 2>/dev/null || true
  fi
  # The control groups that systemd made in the test's own, then the test's.
  if [ -n "$cgroup" ] && [ -d "$cgroup" ]; then remove_cgroup "$cgroup"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package as the build makes it, and the next version of it: the same package with its version raised, signed by
# a publisher key of the test's.
BREVANE_PACKAGE_OUT=$work/packages cmake --build "$build" --target package-deb >"$work/package.log" 2>&1 ||
  { tail -n 20 "$work/package.log" >&2; echo "FAILED: the build made no package" >&2; exit 1; }
package=$(ls "$work"/packages/*.deb)
version=$(dpkg-deb -f "$package" Version)
next_version=${version%.*}.$((${version##*.} + 1))
dpkg-deb -R "$package" "$work/next"
sed -i "s/^Version: .*/Version: $next_version/" "$work/next/DEBIAN/control"
dpkg-deb -Zgzip -z1 --root-owner-group -b "$work/next" "$work/next.deb" >/dev/null
rm -rf "$work/next"
openssl genpkey -algorithm ED25519 -out "$work/publisher.key" 2>/dev/null
openssl pkey -in "$work/publisher.key" -pubout -out "$work/publisher.pem"
openssl pkeyutl -sign -rawin -inkey "$work/publisher.key" -in "$work/next.deb" -out "$work/next.sig"
signature=$(base64 -w0 "$work/next.sig")
digest=$(sha256sum "$work/next.deb" | cut -d' ' -f1)
size=$(stat -c %s "$work/next.deb")
printf '#!/bin/sh\necho started >> %s/softphone-started\n' "$work" >"$work/softphone"
chmod 755 "$work/softphone"

# A control group of the test's own (the unified hierarchy, below the test's), which systemd takes as its root.
[ -n "$unified" ] || { echo "FAILED: no cgroup2 hierarchy is mounted" >&2; exit 1; }
cgroup=$unified${own%/}/brevane-package-test-$$
mkdir "$cgroup"
mkdir "$work/system"
(
  echo "$BASHPID" >"$cgroup/cgroup.procs"
  exec unshare --mount --pid --fork --uts --ipc --net --cgroup "$0" --boot "$work/system" "$work"
) >"$work/boot.log" 2>&1 &
unshare=$!
for _ in $(seq 300); do
  pid=$(pgrep -P "$unshare" 2>/dev/null | head -n 1 || true)
  [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = systemd ] && break
  pid=""
  sleep 0.1
done
[ -n "$pid" ] || { cat "$work/boot.log" >&2; echo "FAILED: systemd did not start" >&2; exit 1; }
inside() {
  nsenter -t "$pid" -m -u -i -n -p -C -r -w /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    LC_ALL=C "$@"
}
for _ in $(seq 300); do
  inside test -S /run/systemd/private && break
  sleep 0.1
done
state=$(inside timeout 60 systemctl is-system-running --wait 2>&1 || true)
case $state in
  running | degraded) echo "ok: systemd runs ($state)" ;;
  *)
    cat "$work/boot.log" >&2
    inside systemctl --failed --no-pager >&2 || true
    echo "FAILED: systemd did not come up: $state" >&2
    exit 1
    ;;
esac
enabled() { [ "$(inside systemctl is-enabled "$unit" 2>/dev/null)" = enabled ]; }
active() { [ "$(inside systemctl is-active "$unit" 2>/dev/null)" = active ]; }
# policy-rc.d: none (everything allowed), one that forbids everything, or one that allows the update service by its
# name and forbids anything else.
policy() {
  case $1 in
    allows) inside rm -f /usr/sbin/policy-rc.d ;;
    forbids) inside sh -c 'printf "#!/bin/sh\nexit 101\n" > /usr/sbin/policy-rc.d && chmod 755 /usr/sbin/policy-rc.d' ;;
    names) inside sh -c "printf '#!/bin/sh\n[ \"\$1\" = $unit ] && exit 0\nexit 101\n' > /usr/sbin/policy-rc.d &&
      chmod 755 /usr/sbin/policy-rc.d" ;;
  esac
}
# The service runs again with another process than the one given (a minute at most, however busy the machine).
restarted() {
  inside timeout 60 sh -c "until [ \"\$(systemctl is-active $unit)\" = active ] &&
    [ \"\$(systemctl show -P MainPID $unit)\" != $1 ]; do sleep 0.1; done"
}
dpkg_in() { inside dpkg "$@" >>"$work/dpkg.log" 2>&1; }

# A first installation where policy-rc.d forbids starting services: enabled, not started; the root recorded.
policy forbids
check "the package installs" dpkg_in -i "$package"
check "  (the unit enabled)" enabled
check "  (not started: policy-rc.d forbids it)" not active
check "  (the installation root recorded)" inside grep -qx "InstallRoot=/usr" /etc/brevanepbx/update-service.conf
# Installed again where services may start: the enabled unit is started.
policy allows
check "installed again" dpkg_in -i "$package"
check "  (started)" active
check "  (its socket there)" inside test -S /run/brevanepbx-update/update.sock
# An upgrade where policy-rc.d allows the service by its name only: the running service is restarted.
policy names
running=$(inside systemctl show -P MainPID "$unit")
check "upgraded where policy-rc.d allows the service alone" dpkg_in -i "$package"
check "  (restarted)" restarted "$running"
policy allows
# An administrator disables the service; an upgrade leaves it so.
check "the administrator disables it" inside systemctl disable --now "$unit"
check "installed again after the disable" dpkg_in -i "$package"
check "  (still disabled)" not enabled
check "  (not started)" not active

# Enabled again, with the test's publisher key: the sandboxed service installs the next version that the updater
# hands it, through dpkg and the package's scripts, and runs the new version's program afterwards.
check "enabled again" inside systemctl enable --now "$unit"
inside cp "$work/publisher.pem" /etc/brevanepbx/publisher.pem
inside sh -c 'echo PublisherKey=/etc/brevanepbx/publisher.pem >> /etc/brevanepbx/update-service.conf'
check "restarted with the key" inside systemctl restart "$unit"
# (Started once it listens: until then the process may still be systemd's, setting the sandbox up.)
listening() {
  inside sh -c 'for i in $(seq 300); do [ -S /run/brevanepbx-update/update.sock ] && exit 0; sleep 0.1; done; exit 1'
}
check "  (listening)" listening
main=$(inside systemctl show -P MainPID "$unit")
check "  (no new privileges)" inside grep -q "^NoNewPrivs:[[:space:]]*1" "/proc/$main/status"
check "  (a system call filter)" inside grep -q "^Seccomp:[[:space:]]*2" "/proc/$main/status"
# Its view of the file system: read-only (the homes too) but for what dpkg writes.
mounted() { inside awk -v at="$1" -v how="$2" '$5 == at && $6 ~ "^" how "(,|$)" { found = 1 } END { exit !found }' \
  "/proc/$main/mountinfo"; }
check "  (the system read-only to it)" mounted / ro
dpkg_writes() { mounted /usr rw && mounted /etc rw && mounted /var rw; }
check "  (/usr, /etc and /var writable)" dpkg_writes
inside sh -c 'true & ended=$!; wait $ended; exec /usr/libexec/brevanepbx/BrevaneUpdater --pid $ended --installer "$1" \
  --sha256 "$2" --size "$3" --signature "$4" --restart "$5" --log "$6" --publisher-key /etc/brevanepbx/publisher.pem' updater "$work/next.deb" "$digest" "$size" \
  "$signature" "$work/softphone" "$work/update.log" >"$work/updater.log" 2>&1 && updated=yes || updated=no
check "the updater hands the update to the service" [ "$updated" = yes ]
check "  (installed)" [ "$(inside dpkg-query -W -f='${Version}' brevanepbx)" = "$next_version" ]
check "  (the softphone started again)" [ -f "$work/softphone-started" ]
# (Its old program ends once it has answered the updater, then systemd starts the new one: a minute at most, however
# busy the machine.)
check "  (the service runs again, restarted)" restarted "$main"
check "  (still enabled)" enabled
check "  (the publisher key kept in its configuration)" \
  inside grep -qx "PublisherKey=/etc/brevanepbx/publisher.pem" /etc/brevanepbx/update-service.conf

# Removed: stopped, its configuration kept with the administrator's settings; purged: the configuration, the data
# and the enablement gone.
check "the package is removed" dpkg_in -r brevanepbx
check "  (the service stopped)" not active
check "  (its configuration kept, the administrator's settings in it)" \
  inside grep -qx "PublisherKey=/etc/brevanepbx/publisher.pem" /etc/brevanepbx/update-service.conf
check "the package is purged" dpkg_in -P brevanepbx
check "  (its configuration gone)" not inside test -e /etc/brevanepbx/update-service.conf
check "  (its data gone)" not inside test -e /var/lib/brevanepbx-update
check "  (no enablement left)" not inside test -e "/etc/systemd/system/multi-user.target.wants/$unit"
check "  (nor its record)" not inside test -e "/var/lib/systemd/deb-systemd-helper-enabled/$unit.dsh-also"

if [ "$failures" -ne 0 ]; then
  for log in dpkg.log updater.log update.log; do
    [ -f "$work/$log" ] && { echo "--- $log"; tail -n 40 "$work/$log"; } >&2
  done
  inside journalctl -u "$unit" --no-pager -n 40 >&2 || true
  echo "$failures failed" >&2
  exit 1
fi
inside systemctl poweroff >/dev/null 2>&1 || true
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
echo "all passed"
