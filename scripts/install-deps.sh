#!/usr/bin/env bash
# Installs the Debian packages Tallyfold needs to build, run and test, when they are missing.
# Usage: scripts/install-deps.sh [build|run|release|test]
set -euo pipefail

set_name=${1:-test}
packages=(cmake make g++ g++-mingw-w64-x86-64-posix googletest libgtest-dev libgmock-dev
          libbenchmark-dev libssl-dev)
if [ "$set_name" = run ] || [ "$set_name" = test ]; then
  packages+=(wine wine64 fonts-wine fonts-liberation)
fi
if [ "$set_name" = release ] || [ "$set_name" = test ]; then
  packages+=(python3)  # the release zip is written by Python's zipfile
fi
if [ "$set_name" = test ]; then
  packages+=(clang libclang-rt-14-dev xvfb xdotool imagemagick ghostscript libofx-dev pkg-config)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
