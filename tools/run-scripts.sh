#!/usr/bin/env bash
# Plays every tests/scripts/*.txt with the scripted runner of a build folder, each into
# its own output folder under BUILD_DIR/script-runs, and stops at the first failure: a
# script that fails, one whose log names a missing image, frame, sheet, font or sound, or
# one whose log shows a refusal that the player was not shown.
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
missing_art='engine: (missing|unreadable) (image|atlas|sheet|digit sheet|sprite frame|font)|engine: malformed atlas|engine: no res/ folder|engine: sprite frame .* reaches outside|engine: no usable font|audio: (sound file missing|cannot decode)|texts: the text table has no text under'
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
  if ! "$runner" "$script" "$out"; then
    echo "script $name: FAILED (log: $out/log.txt)" >&2
    exit 1
  fi
  # Every screen a script reaches draws its real art and its own words: a missing image,
  # frame, sheet, font or sound, or a text key the text table lacks, is a failure of the
  # run, not a placeholder to live with. Music built without its package ("audio: music
  # not installed") is no missing file.
  if missing="$(grep -E "$missing_art" "$out/log.txt")"; then
    echo "script $name: FAILED, art or text missing (log: $out/log.txt):" >&2
    echo "$missing" | sort -u | head -20 >&2
    exit 1
  fi
  # Every refusal the player meets is shown to the player: a line of the player's own
  # words that is no hint reached only the log, and so did a server refusal whose reply
  # showed no hint before the next message arrived.
  if ! unshown="$("$root/tools/unshown-refusals.sh" "$out/log.txt")"; then
    echo "script $name: FAILED, a refusal reached only the log (log: $out/log.txt):" >&2
    echo "$unshown" | sort -u | head -20 >&2
    exit 1
  fi
  echo "script $name: passed"
done
