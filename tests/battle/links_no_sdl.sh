#!/usr/bin/env bash
# Fails when the battle rules suite's program links SDL or the engine's scene side (its
# director, nodes and scenes): the rules and their tests must build and run on the design
# tables and the engine's core alone.
#   links_no_sdl.sh PROGRAM
set -euo pipefail
program="${1:-}"
if [ -z "$program" ] || [ ! -f "$program" ]; then
  echo "no program to check: '$program'" >&2
  exit 2
fi
for tool in nm ldd; do
  command -v "$tool" >/dev/null || { echo "$tool is needed to check what $program links" >&2; exit 2; }
done
libraries="$(ldd "$program")"
if grep -i 'libSDL' <<<"$libraries"; then
  echo "$program loads SDL" >&2
  exit 1
fi
symbols="$(nm -C "$program")"
found="$(grep -E 'SDL|engine::Director|engine::Node::|engine::Scene::' <<<"$symbols" || true)"
if [ -n "$found" ]; then
  echo "$program links $(wc -l <<<"$found") symbols of SDL or the scene, among them:" >&2
  head -n 10 <<<"$found" >&2
  exit 1
fi
echo "$program links no SDL and no scene"
