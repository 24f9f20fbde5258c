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

# The factory content goes to the plug-in's AppData folder (JUCE's common application data folder,
# /opt on Linux, then the maker and the product), where it looks for "Presets/ReverbModel.zuntpkg"
# and "Presets/Presets.zuntpkg". The packages are signed with the key built into this bundle.
content_dir="/opt/Zunt Group/Korvalin/Presets"
mkdir -p "$content_dir"
install -m 644 build/content/Presets/ReverbModel.zuntpkg build/content/Presets/Presets.zuntpkg "$content_dir/"
echo "Installed the factory content in $content_dir"

mkdir -p renders
build/korvalin-host render "$vst3_dir/Korvalin.vst3" --impulse --seconds 3 --rate 48000 \
    --out renders/impulse-48k.wav

# A few factory presets, each applied from its preset file together with the reverb model it names.
for preset in "Clean Stage" "Concert Hall Front Row" "Tight Vocal Booth" "Cathedral Pad"; do
    build/korvalin-host render "$vst3_dir/Korvalin.vst3" --impulse --seconds 3 --rate 48000 \
        --preset "content/Presets/$preset.kvprs" --out "renders/$preset-48k.wav"
done

# The skins go beside the factory content: "Skins/<theme>/<size>.zuntskin" in the AppData folder.
skins_dir="/opt/Zunt Group/Korvalin/Skins"
rm -rf "$skins_dir"
mkdir -p "$skins_dir"
cp -r build/content/Skins/. "$skins_dir/"
echo "Installed the skins in $skins_dir"

# The installed bundle's editor as a host shows it, in both themes.
for theme in Default Dark; do
    bash scripts/screenshot-editor.sh build/korvalin-host "$vst3_dir/Korvalin.vst3" "$theme/1180" \
        "renders/editor-$theme-1180.png"
done
