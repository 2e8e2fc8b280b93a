#!/usr/bin/env bash
# Runs one test command with the loopback update server beside it:
#   with_update_server.sh <scratch-dir> <port> -- command...
# The server serves <scratch-dir>/root, reads <scratch-dir>/control.json and
# logs to <scratch-dir>/requests.log; it is stopped by its pid when the
# command ends (and stops by itself when this script is gone).
set -euo pipefail
scratch="$1"; port="$2"; shift 3
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch/root"
echo '{}' >"$scratch/control.json"
: >"$scratch/requests.log"
/usr/bin/python3 "$here/update_server.py" --root "$scratch/root" --port "$port" \
  --control "$scratch/control.json" --log "$scratch/requests.log" >"$scratch/server.out" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q listening "$scratch/server.out" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$scratch/server.out" >&2; exit 1; }
  sleep 0.1
done
"$@"
