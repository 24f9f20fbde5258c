#!/usr/bin/env bash
# Installs the dependencies, builds, installs the plug-in, then loads the installed bundle in the
# project's own host and renders audio through it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

bundle_source=build/Korvalin_artefacts/Release/VST3/Korvalin.vst3
vst3_dir=/usr/local/lib/vst3
mkdir -p "$vst3_dir"
rm -rf "$vst3_dir/Korvalin.vst3"
cp -r "$bundle_source" "$vst3_dir/"
echo "Installed $vst3_dir/Korvalin.vst3"

mkdir -p renders
build/korvalin-host render "$vst3_dir/Korvalin.vst3" --impulse --seconds 3 --rate 48000 \
    --out renders/impulse-48k.wav
