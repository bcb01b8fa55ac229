#!/bin/sh
# A headless Wayland desktop for the tests, in the folder given (which its user owns): a D-Bus session bus of its
# own, sway on wlroots' headless back end with its software renderer (one output, HEADLESS-1) and its bar (the
# StatusNotifierItem tray), PipeWire and WirePlumber, mako (the notification service), xdg-desktop-portal with the
# wlroots portal (PORTAL: its program, patched for software renderers by scripts/setup) whose chooser is the
# program CHOOSER (which names the output to share). When everything answers it writes the session's environment to
# FOLDER/environment and FOLDER/ready; it runs until it is told to stop (TERM), then stops what it started.
# Each program's output goes to FOLDER/<name>.log. sway refuses to run as root: run it as an unprivileged user.
set -u
folder=$1
: "${PORTAL:?the wlroots screen-cast portal to run}"
: "${CHOOSER:?the program that picks the output to share}"
size=${OUTPUT_SIZE:-1280x800}

export XDG_RUNTIME_DIR="$folder/runtime" HOME="$folder/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=sway
export WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK DBUS_SESSION_BUS_ADDRESS

pids=""
stop() {
  # The newest first: the portal and the programs go before the bus and the compositor they use.
  for pid in $pids; do kill "$pid" 2>/dev/null; done
  wait
  exit 0
}
trap stop TERM INT
started() { pids="$1 $pids"; }
# Waits up to 30 s for the command to succeed.
await() {
  what=$1; shift
  i=0
  until "$@" > /dev/null 2>&1; do
    i=$((i + 1))
    if [ "$i" -gt 300 ]; then echo "session: $what did not start" >&2; stop; fi
    sleep 0.1
  done
}
on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}

# The session bus: its own configuration, whose services are the ones this session starts (nothing else is
# started on demand but the portal's permission store).
mkdir -p "$folder/services"
cat > "$folder/services/org.freedesktop.impl.portal.PermissionStore.service" << SERVICE
[D-BUS Service]
Name=org.freedesktop.impl.portal.PermissionStore
Exec=/usr/libexec/xdg-permission-store
SERVICE
cat > "$folder/bus.conf" << BUS
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$XDG_RUNTIME_DIR/bus</listen>
  <auth>EXTERNAL</auth>
  <servicedir>$folder/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
BUS
dbus-daemon --config-file="$folder/bus.conf" --nofork --nopidfile > "$folder/dbus.log" 2>&1 &
started $!
export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
await "the session bus" dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetId

mkdir -p "$XDG_CONFIG_HOME/sway"
cat > "$XDG_CONFIG_HOME/sway/config" << SWAY
xwayland disable
output HEADLESS-1 resolution $size position 0 0 bg #2b3a42 solid_color
default_border none
# Each window takes the whole output, as a maximised window does (the newest in front).
workspace_layout tabbed
bar {
  position bottom
  status_command sh -c 'echo; exec sleep 86400'
  tray_output *
}
SWAY
sway -c "$XDG_CONFIG_HOME/sway/config" > "$folder/sway.log" 2>&1 &
started $!
await "sway" sh -c 'ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock'
SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)
export SWAYSOCK WAYLAND_DISPLAY=wayland-1
await "sway's output" sh -c 'swaymsg -t get_outputs | grep -q HEADLESS-1'
await "the tray" on_bus org.kde.StatusNotifierWatcher

pipewire > "$folder/pipewire.log" 2>&1 &
started $!
await "PipeWire" test -S "$XDG_RUNTIME_DIR/pipewire-0"
wireplumber > "$folder/wireplumber.log" 2>&1 &
started $!

mako > "$folder/mako.log" 2>&1 &
started $!
await "the notification service" on_bus org.freedesktop.Notifications

mkdir -p "$XDG_CONFIG_HOME/xdg-desktop-portal-wlr"
cat > "$XDG_CONFIG_HOME/xdg-desktop-portal-wlr/config" << XDPW
[screencast]
chooser_type=simple
chooser_cmd=$CHOOSER
max_fps=10
XDPW
# The pick is kept for the next share while the program runs (the portal's restore token).
XDPW_PERSIST_MODE=transient "$PORTAL" -l DEBUG -c "$XDG_CONFIG_HOME/xdg-desktop-portal-wlr/config" \
  > "$folder/portal-wlr.log" 2>&1 &
started $!
echo $! > "$folder/portal-wlr.pid"
await "the wlroots portal" on_bus org.freedesktop.impl.portal.desktop.wlr
/usr/libexec/xdg-desktop-portal -v > "$folder/portal.log" 2>&1 &
started $!
await "the desktop portal" on_bus org.freedesktop.portal.Desktop

cat > "$folder/environment" << ENVIRONMENT
XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR
HOME=$HOME
XDG_CONFIG_HOME=$XDG_CONFIG_HOME
XDG_DATA_HOME=$XDG_DATA_HOME
XDG_CACHE_HOME=$XDG_CACHE_HOME
XDG_CURRENT_DESKTOP=$XDG_CURRENT_DESKTOP
XDG_SESSION_TYPE=$XDG_SESSION_TYPE
DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS
WAYLAND_DISPLAY=$WAYLAND_DISPLAY
SWAYSOCK=$SWAYSOCK
ENVIRONMENT
touch "$folder/ready"
while :; do sleep 1 & wait $!; done
