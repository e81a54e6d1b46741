#!/usr/bin/env bash
# Reads the log of a scripted run and prints every refusal the player was not shown; fails
# when there is any. Two kinds reach only the log: a line of the player's own words that
# is no hint (the client wrote a refusal to the log instead of showing it), and a server
# refusal ("net: refused: ...") whose reply showed no hint before the next message came.
# Usage: tools/unshown-refusals.sh LOG
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 LOG" >&2
  exit 2
fi
found="$(
  {
    # Every line the client writes starts with its subsystem's name; one that starts with
    # Chinese is words meant for the player.
    LC_ALL=C grep -aP '^[\xe4-\xe9]' "$1" || true
    awk '/^net: refused: / { if (open != "") print open; open = $0; next }
         /^hint/ { open = ""; next }
         /^net: message / { if (open != "") print open; open = "" }
         END { if (open != "") print open }' "$1"
  }
)"
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
