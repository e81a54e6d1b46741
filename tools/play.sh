#!/usr/bin/env bash
# Installs what is missing, builds the client and the local server, starts the server
# on loopback and plays in a window. The server stops when the client closes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh" wesnoth-1.16-music
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEROGRID_TESTS=OFF -DHEROGRID_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
server_pid=""
if [ -x "$build/herogrid-server" ]; then
  "$build/herogrid-server" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null || true' EXIT
  sleep 0.5
fi
"$build/herogrid" "$@"
