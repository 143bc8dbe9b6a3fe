#!/usr/bin/env bash
# Installs the dependencies, builds the library and installs it into a staging
# prefix, builds the demo host program against that install alone (as any
# host would, with find_package(TavixSDK)) and runs it. The demo prints its
# measurements and writes build/demo/tavix_demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
out="$PWD/build/demo"

cmake -S . -B "$out/sdk" -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF -DTAVIX_BUILD_EXAMPLES=OFF
cmake --build "$out/sdk" -j"$jobs"
cmake --install "$out/sdk" --prefix "$out/stage"

cmake -S examples -B "$out/host" -DCMAKE_PREFIX_PATH="$out/stage" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$out/host" -j"$jobs"
"$out/host/tavix_demo" "$out/tavix_demo.png"
