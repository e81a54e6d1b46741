#!/usr/bin/env bash
# Installs what is missing, builds everything with the sanitizers, and runs every test
# headless (no display, no sound card needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/deps.sh"
# The checks run on Debian's own interpreter, which the install step guarantees, whatever
# python is first on PATH.
python=/usr/bin/python3
# The client's include graph keeps no circle larger than a same-folder pair, each folder
# includes only what its layer may use, every word a player reads comes from the text
# tables, and the design tables match their generator.
"$python" "$root/tools/include_cycles.py"
# The engine holds to the same rule, but for its scene graph, whose parts know each other.
"$python" "$root/tools/include_cycles.py" --root "$root/engine" \
  --allow-circle "Action Director Node Scene Scheduler Touch"
"$python" "$root/tools/layering.py"
# Every module's registration function is on start-up's list.
"$python" "$root/tools/module_list.py"
"$python" "$root/tools/chinese_texts.py"
"$python" "$root/tools/tables/gen_tables.py" --check
build="$root/build/test"
# JOBS bounds the build and the test run where several checkouts share one machine.
jobs="${JOBS:-$(nproc)}"
# Configuring also checks that every source file under src/ is named by exactly one of the
# client's libraries (src/CMakeLists.txt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHEROGRID_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Leaks fail the run; the few the platform's own libraries keep are suppressed by name.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
if [ -x "$root/tools/run-scripts.sh" ]; then "$root/tools/run-scripts.sh" "$build"; fi
