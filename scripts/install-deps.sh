#!/usr/bin/env bash
# Installs everything the build, the tests and the demo render need (Debian, as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config ccache git ca-certificates \
    juce-modules-source \
    libasound2-dev libfreetype-dev libfontconfig1-dev \
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev \
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libpugixml-dev \
    libgtest-dev libgmock-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core locales \
    openbox x11-apps imagemagick xdotool
