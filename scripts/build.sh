#!/bin/sh
# Installs what is missing and builds into build/: with no argument
# everything (program, tests, benchmarks), else only the targets named.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
    for t in "$@"; do
        cmake --build build -j "$(nproc)" --target "$t"
    done
else
    cmake --build build -j "$(nproc)"
fi
