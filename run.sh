#!/usr/bin/env bash
# Installs what is missing, builds the optimised configuration and runs the main program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/release
exec build/release/bin/kavrel-info "$@"
