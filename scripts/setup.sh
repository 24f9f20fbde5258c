#!/usr/bin/env bash
# The main command (Debian 12, as root): installs the dependencies, builds the plug-in, installs it
# and its factory content where hosts and the plug-in look for them, then renders a few factory
# presets through the installed bundle with the project's own host and ends with a summary.
#
# Each step is one function, run in order at the bottom; a new step is a new function and one more
# line there. Tests and benchmarks are not built here: scripts/test.sh builds and runs those.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

vst3_dir=/usr/local/lib/vst3                       # the system VST3 folder hosts scan
bundle="$vst3_dir/Korvalin.vst3"
content_dir="/opt/Zunt Group/Korvalin/Presets"     # the plug-in's machine-wide data ("AppData")
skins_dir="/opt/Zunt Group/Korvalin/Skins"
user_dir="${HOME:-/root}/.config/Zunt Group/Korvalin"  # the user's data ("UserData")
render_dir="$repo/renders"

# Factory presets rendered at the end, each from an impulse for as long as it reports its tail.
demo_presets=("Clean Stage" "Tight Vocal Booth" "Concert Hall Front Row" "Cathedral Pad")
rendered=()
captured=()

step() { printf '\n== %s ==\n' "$*"; }

install_dependencies() {
    step "Installing the build dependencies (apt)"
    bash scripts/install-deps.sh
}

build_plugin() {
    step "Building the plug-in, its host tool and the signed factory content"
    # The bundle, the host that renders through it, and the packages signed with the key the
    # bundle is built with (the packer and key generator come along with the content).
    bash scripts/build.sh Korvalin_VST3 korvalin-host korvalin_content korvalin_skins
}

install_bundle() {
    step "Installing the plug-in"
    mkdir -p "$vst3_dir"
    rm -rf "$bundle"
    cp -r build/Korvalin_artefacts/Release/VST3/Korvalin.vst3 "$vst3_dir/"
    echo "bundle: $bundle"
}

install_content() {
    step "Installing the factory content"
    # Signed with this build's key: packages from another build do not open in this bundle.
    mkdir -p "$content_dir"
    install -m 644 build/content/Presets/ReverbModel.zuntpkg build/content/Presets/Presets.zuntpkg "$content_dir/"
    echo "factory presets and reverb models: $content_dir"
}

install_skins() {
    step "Installing the skins"
    # Beside the factory content: "Skins/<theme>/<size>.zuntskin" in the AppData folder, signed
    # with this build's key like the content.
    rm -rf "$skins_dir"
    mkdir -p "$skins_dir"
    cp -r build/content/Skins/. "$skins_dir/"
    echo "skins: $skins_dir"
}

render_demos() {
    mkdir -p "$render_dir"
    for preset in "${demo_presets[@]}"; do
        step "Rendering factory preset \"$preset\""
        local wav="$render_dir/$preset.wav"
        build/korvalin-host render "$bundle" --impulse --seconds 0.1 --ring-out --rate 48000 --block 2048 \
            --preset "content/Presets/$preset.kvprs" --out "$wav"
        rendered+=("$wav")
    done
}

capture_editor() {
    # The installed bundle's editor as a host shows it, captured at the X level in both themes.
    for theme in Default Dark; do
        step "Capturing the editor with the $theme skin"
        local png="$render_dir/editor-$theme-1180.png"
        bash scripts/screenshot-editor.sh build/korvalin-host "$bundle" "$theme/1180" "$png"
        captured+=("$png")
    done
}

summary() {
    step "Done"
    echo "Plug-in bundle:   $bundle"
    echo "Factory content:  $content_dir"
    echo "Your presets:     $user_dir/UserStore/Presets (made when a host first loads the plug-in)"
    echo "Renders:          ${#rendered[@]} WAV files in $render_dir"
    for wav in "${rendered[@]}"; do
        echo "                  $(basename "$wav")"
    done
    echo "Editor captures:  ${captured[*]}"
}

install_dependencies
build_plugin
install_bundle
install_content
install_skins
render_demos
capture_editor
summary
