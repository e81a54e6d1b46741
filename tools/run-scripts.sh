#!/usr/bin/env bash
# Plays every tests/scripts/*.txt with the scripted runner of a build folder, each into
# its own output folder under BUILD_DIR/script-runs, and stops at the first failure.
# Usage: tools/run-scripts.sh BUILD_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
runner="$build/herogrid-script"
if [ ! -x "$runner" ]; then
  echo "run-scripts: $runner is missing (is tools/script part of the build?)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
shopt -s nullglob
scripts=("$root"/tests/scripts/*.txt)
if [ ${#scripts[@]} -eq 0 ]; then
  echo "run-scripts: no scripts under tests/scripts" >&2
  exit 1
fi
for script in "${scripts[@]}"; do
  name="$(basename "$script" .txt)"
  out="$build/script-runs/$name"
  rm -rf "$out"
  if "$runner" "$script" "$out"; then
    echo "script $name: passed"
  else
    echo "script $name: FAILED (log: $out/log.txt)" >&2
    exit 1
  fi
done
