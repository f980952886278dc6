#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# A machine that has all of them installs nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
  libsdl2-dev libjpeg62-turbo-dev libpng-dev libmpg123-dev
  libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri libenet-dev
  xvfb clang libclang-rt-14-dev valgrind
  assimp-testmodels assimp-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
