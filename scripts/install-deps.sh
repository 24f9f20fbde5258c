#!/usr/bin/env bash
# Installs everything the build, the tests and the demo render need (Debian, as root).
#   install-deps.sh           the build, the tests and the demo render
#   install-deps.sh --fuzz    and clang with its sanitizer and libFuzzer runtimes (scripts/fuzz.sh)
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
extra=()
if [ "${1:-}" = --fuzz ]; then
    # clang's runtimes (libFuzzer, the sanitizers) are only a recommendation of its package, and
    # so is llvm-14, whose llvm-symbolizer turns a finding's stack into names and lines.
    extra=(clang libclang-rt-14-dev llvm-14)
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config ccache git ca-certificates \
    juce-modules-source \
    libasound2-dev libfreetype-dev libfontconfig1-dev \
    libx11-dev libxtst-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev \
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libpugixml-dev \
    libgtest-dev libgmock-dev libbenchmark-dev \
    xvfb xauth fonts-dejavu-core locales \
    fonts-wqy-microhei python3-gi gir1.2-gtk-3.0 \
    openbox x11-apps x11-utils imagemagick xdotool stress-ng xsettingsd \
    "${extra[@]}"
