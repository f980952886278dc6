#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. The exit status is the tests'.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVREL_SANITIZE=ON "$@" >/dev/null
cmake --build build/test
cd build/test
jobs=$(nproc 2>/dev/null || echo 2)
ctest --output-on-failure -j "$jobs"
