#!/usr/bin/env bash
# Runs one test command with the loopback update server beside it:
#   with_update_server.sh <scratch-dir> <port> -- command...
# The server is stopped by its pid when the command ends (and stops by
# itself when this script is gone).
set -euo pipefail
scratch="$1"; port="$2"; shift 3
. "$(dirname "$0")/update_server.sh"
rm -rf "$scratch"
mkdir -p "$scratch/root"
: >"$scratch/requests.log"
trap update_server_stop EXIT
update_server_start "$scratch" "$port"
"$@"
