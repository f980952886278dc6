#!/usr/bin/env bash
# Installs what is missing, builds the optimised configuration (which also makes the world
# data) and shows the world in the viewer; without a display, renders a short fly-through
# to PNG files and prints where they are.
#
# ./run.sh arcade [ARGS] plays the arcade game Tarvesk in a window on the generated data
# (ARGS go to the program, e.g. --intro); without a display it runs a short headless
# session and writes its last picture.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
if [[ "${1:-}" == arcade ]]; then
  shift
  cmake --build build/release --target Tarvesk
  # The game reads "..\data" from its working folder.
  cd build/release/bin
  if [[ "${KAVREL_HEADLESS:-}" == 1 || ( -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ) ]]; then
    echo "No display: a short headless session of Tarvesk, its last picture in $PWD/../screenshots"
    exec ./Tarvesk --headless --intro --frames 400 --screenshot ../screenshots "$@"
  fi
  exec ./Tarvesk --window "$@"
fi
cmake --build build/release
# The engine writes its logs into the current folder: keep them in the build.
out="$PWD/build/release"
cd "$out"
data="$out/data/VuzuRoviv"
view=("$out/bin/kavrel-view" "$data/land.kavrel" --bitmaps "$data/bitmaps" --sky sky.jpg)
if [[ "${KAVREL_HEADLESS:-}" == 1 || ( -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ) ]]; then
  shots="$out/screenshots/fly-through"
  echo "No display: rendering a fly-through of the world into $shots"
  exec "${view[@]}" --headless --frames 8 --screenshots "$shots" "$@"
fi
exec "${view[@]}" --screenshots "$out/screenshots" "$@"
