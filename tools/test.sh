#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, and runs every test
# headless (no display, no sound card needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
# The client's include graph keeps no circle larger than a same-folder pair.
python3 "$root/tools/include_cycles.py"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEROGRID_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
if [ -x "$root/tools/run-scripts.sh" ]; then "$root/tools/run-scripts.sh" "$build"; fi
