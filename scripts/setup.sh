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

# Each stage prints one line; what its commands print goes to a log, shown when the stage fails.
logs="$repo/build/setup-logs"
mkdir -p "$logs"
started_at=$SECONDS

step() { printf '%s ... ' "$1"; }
done_step() { echo "done${1:+ ($1)}"; }
run_logged() {
    local log="$logs/$1.log"
    shift
    if ! "$@" >"$log" 2>&1; then
        echo "failed"
        echo "The last lines of $log:" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}

install_dependencies() {
    step "Installing the build dependencies (apt)"
    run_logged apt bash scripts/install-deps.sh
    done_step
}

build_plugin() {
    # The bundle, the host that renders through it, and the packages signed with the key the
    # bundle is built with, as one build target, so the build's progress runs once.
    step "Configuring the build"
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    # As scripts/test.sh builds (warnings in our code are errors with GCC 12), so the tests that
    # follow reuse this build.
    run_logged configure cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKORVALIN_WERROR=ON "${launcher[@]}"
    done_step
    echo "Building the plug-in, its host tool and the signed factory content:"
    # The build's own percentage, at every tenth; the full output is in the log.
    if ! cmake --build build --parallel "${KORVALIN_BUILD_JOBS:-$(nproc)}" --target korvalin_setup 2>&1 \
        | tee "$logs/build.log" \
        | awk 'match($0, /^\[ *[0-9]+%\]/) { p = substr($0, 2, RLENGTH - 3) + 0; if (p >= next_p) { printf "  %3d %%\n", p; next_p = int(p / 10) * 10 + 10; fflush() } }'; then
        echo "The build failed; the last lines of $logs/build.log:" >&2
        grep -E "error|Error" "$logs/build.log" | tail -n 40 >&2
        exit 1
    fi
}

install_bundle() {
    step "Installing the plug-in"
    mkdir -p "$vst3_dir"
    rm -rf "$bundle"
    cp -r build/Korvalin_artefacts/Release/VST3/Korvalin.vst3 "$vst3_dir/"
    done_step "$bundle"
}

install_content() {
    step "Installing the factory content"
    # Signed with this build's key: packages from another build do not open in this bundle.
    mkdir -p "$content_dir"
    install -m 644 build/content/Presets/ReverbModel.zuntpkg build/content/Presets/Presets.zuntpkg "$content_dir/"
    done_step "$content_dir"
}

install_skins() {
    step "Installing the skins"
    # Beside the factory content: "Skins/<theme>/<size>.zuntskin" in the AppData folder, signed
    # with this build's key like the content.
    rm -rf "$skins_dir"
    mkdir -p "$skins_dir"
    cp -r build/content/Skins/. "$skins_dir/"
    done_step "$skins_dir"
}

render_demos() {
    mkdir -p "$render_dir"
    for preset in "${demo_presets[@]}"; do
        step "Rendering factory preset \"$preset\""
        local wav="$render_dir/$preset.wav"
        run_logged "render-$preset" build/korvalin-host render "$bundle" --impulse --seconds 0.1 --ring-out \
            --rate 48000 --block 2048 --preset "content/Presets/$preset.kvprs" --out "$wav"
        rendered+=("$wav")
        done_step
    done
}

capture_editor() {
    # The installed bundle's editor as a host shows it, captured at the X level in both themes.
    for theme in Default Dark; do
        step "Capturing the editor with the $theme skin"
        local png="$render_dir/editor-$theme-1180.png"
        run_logged "capture-$theme" bash scripts/screenshot-editor.sh build/korvalin-host "$bundle" "$theme/1180" "$png"
        captured+=("$png")
        done_step
    done
}

summary() {
    local seconds=$((SECONDS - started_at))
    echo
    echo "Done in $((seconds / 60)) min $((seconds % 60)) s."
    echo "Plug-in bundle:   $bundle"
    echo "Factory content:  $content_dir"
    echo "Skins:            $skins_dir"
    local presets_note=""
    [ -d "$user_dir/UserStore/Presets" ] || presets_note=" (made when a host first loads the plug-in)"
    echo "Your presets:     $user_dir/UserStore/Presets$presets_note"
    echo "Renders:          ${#rendered[@]} WAV files in $render_dir"
    for wav in "${rendered[@]}"; do
        echo "                  $(basename "$wav")"
    done
    echo "Editor captures:  ${captured[*]}"
    echo "Set-up logs:      $logs"
    echo
    echo "Next: load Korvalin in a VST3 host (it scans $vst3_dir); render your own audio with"
    echo "build/korvalin-host (README, \"Rendering your own audio\"); run the tests with: bash scripts/test.sh"
}

install_dependencies
build_plugin
install_bundle
install_content
install_skins
render_demos
capture_editor
summary
