#!/usr/bin/env bash
# Installs the dependencies, builds the library and runs the demo host program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)" --target tavix_demo
./build/examples/tavix_demo
