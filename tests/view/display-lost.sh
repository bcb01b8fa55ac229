#!/bin/bash
# Runs the calls window's video call on an X server of its own and lets the test kill that server while the video
# draws. The program must then end by itself: an exit status, not a signal, and no core object torn down on a
# thread other than its own.
# Usage: display-lost.sh TEST-BINARY
set -u
binary=$1
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill -9 "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1512x1007x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
display=$(head -n1 "$work/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "FAIL: the X server did not start"
    cat "$work/xvfb.log"
    exit 1
fi

DISPLAY=":$display" BREVANE_TEST_XSERVER_PID=$server "$binary" videoCallLosesDisplay >"$work/out.log" 2>&1
status=$?
cat "$work/out.log"
echo "exit status: $status"
if ! grep -q "killing the X server while the video draws" "$work/out.log"; then
    echo "FAIL: the video call did not reach the point where the X server goes"
    exit 1
fi
if [ "$status" -ge 128 ]; then
    echo "FAIL: the program died of signal $((status - 128)) after its X server went"
    exit 1
fi
if grep -q "Not processing in Talvio thread" "$work/out.log"; then
    echo "FAIL: a core object was torn down on a thread other than its own"
    exit 1
fi
if grep -q "the program outlived its X server" "$work/out.log"; then
    echo "FAIL: the program did not end when its X server went"
    exit 1
fi
echo "PASS: the program ended with status $status after its X server went"
