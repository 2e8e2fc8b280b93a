# Starts the loopback update server for a scratch folder (sourced):
#   update_server_start <scratch-dir> <port>
# serves <scratch-dir>/root, reads <scratch-dir>/control.json, logs to
# <scratch-dir>/requests.log; sets UPDATE_SERVER_PID once it listens.
update_server_start() {
  local scratch="$1" port="$2"
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  [ -f "$scratch/control.json" ] || echo '{}' >"$scratch/control.json"
  /usr/bin/python3 "$here/update_server.py" --root "$scratch/root" --port "$port" \
    --control "$scratch/control.json" --log "$scratch/requests.log" >"$scratch/server.out" 2>&1 &
  UPDATE_SERVER_PID=$!
  for _ in $(seq 1 100); do
    grep -q listening "$scratch/server.out" 2>/dev/null && return 0
    kill -0 "$UPDATE_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  cat "$scratch/server.out" >&2
  return 1
}

update_server_stop() {
  kill "$UPDATE_SERVER_PID" 2>/dev/null || true
  wait "$UPDATE_SERVER_PID" 2>/dev/null || true
}
