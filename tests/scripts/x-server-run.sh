#!/usr/bin/env bash
# The X server that tests run on (tests/common/x-server-run): tests started at the same moment each get a display of
# their own, and a client that connects just as the server's last client leaves is served. An X server left to reset
# when its last client goes drops the connections that come during the reset; on a busy machine that reset takes long
# enough for a test's next client (a window manager started beside a polling xprop, the program after a check) to
# come in it and fail to open the display. The server is stopped while the last client leaves and the next one
# connects, so that the next one always comes before the server has seen the first one go.
#   x-server-run.sh <x-server-run>
set -uo pipefail
run=$1
. "$(dirname "$0")/checks.sh"
for tool in Xvfb xprop; do
  command -v "$tool" > /dev/null || { echo "FAILED: $tool is not installed (scripts/setup installs it)" >&2; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Run on the server: three times, the only client leaves while the server is stopped and another connects.
cat > "$dir/next-client" << 'EOF'
#!/usr/bin/env bash
set -u
server=
for stat in /proc/[0-9]*/stat; do
  read -r pid comm _ parent _ < "$stat" 2> /dev/null || continue
  [ "$comm" = "(Xvfb)" ] && [ "$parent" = "$PPID" ] && server=$pid
done
[ -n "$server" ] || { echo "no X server below $PPID"; exit 1; }
# The server goes on whatever ends this script: a stopped one takes no TERM, and x-server-run would wait for it.
trap 'kill -CONT "$server" 2> /dev/null' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Whether a process has a connected socket (one the server's listening socket holds counts, taken or not).
connected() {
  local fd link
  for fd in /proc/"$1"/fd/*; do
    link=$(readlink "$fd" 2> /dev/null) || continue
    [[ "$link" == socket:* ]] || continue
    link=${link#socket:[}
    awk -v inode="${link%]}" '$7 == inode && $6 == "03" { found = 1 } END { exit !found }' /proc/net/unix && return 0
  done
  return 1
}
served=0
for _ in 1 2 3; do
  coproc spy { exec xprop -root -spy; }
  # Connected once it printed the root's first property.
  read -r -t 60 _ <&"${spy[0]}" || { echo "the first client did not connect"; exit 1; }
  spy_pid=$spy_PID
  kill -STOP "$server"
  kill "$spy_pid"
  wait "$spy_pid" 2> /dev/null
  xprop -root _NET_SUPPORTING_WM_CHECK > "$0.out" 2>&1 &
  next=$!
  # Its connection waits for the stopped server to take it (a minute at most).
  for _ in $(seq 1 1200); do
    connected "$next" && break
    sleep 0.05
  done
  kill -CONT "$server"
  if wait "$next"; then served=$((served + 1)); else cat "$0.out"; fi
done
echo "served $served of 3"
[ "$served" -eq 3 ]
EOF
chmod +x "$dir/next-client"
check "a client that connects as the last one leaves is served" "$run" "$dir/next-client"

# Eight at once: eight displays, each the one its server named.
for i in 1 2 3 4 5 6 7 8; do
  "$run" bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK > /dev/null && echo "$DISPLAY"' > "$dir/display.$i" 2>&1 &
done
wait
check "tests started at once each get a display" \
  test "$(cat "$dir"/display.* | grep -c '^:[0-9]\+$')" -eq 8
check "no two share one" test "$(sort -u "$dir"/display.* | grep -c '^:[0-9]\+$')" -eq 8
checks_done
