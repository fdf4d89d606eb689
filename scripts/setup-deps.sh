#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Strativa need.
# Idempotent: asks dpkg first and runs apt-get only for what is missing.
set -euo pipefail

PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config
    qtbase5-dev libqt5svg5-dev libqt5serialport5-dev qtmultimedia5-dev
    qttools5-dev qttools5-dev-tools libqt5opengl5-dev
    libpolyclipping-dev libgl-dev libgl1-mesa-dev libxcb1-dev libx11-dev
    libmicrohttpd-dev libqrencode-dev
    # run
    libqt5multimedia5-plugins libgl1-mesa-dri libqt5svg5 libqt5serialport5
    # tests
    xvfb xauth x11-utils admesh python3 desktop-file-utils
    libxss-dev dbus-daemon clang-format clang-tidy
    chromium
    # the Debian package (cpack's DEB generator, the package test) and its manual pages
    dpkg-dev lintian help2man
    # pictures (scripts/make-images.py)
    python3-pil fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
