# Sourced by the scripts that make an X display (test-display.sh, display.sh): a desktop's
# settings daemon on it, as a desktop session has one. Without a theme name and a scale from it,
# every GUI process the toolkit starts forks `gsettings` to ask for them, and under the sanitizers
# a child forked while another thread holds the allocator's lock spins for ever, holding the
# pipes and files of the test that started it.
#   start_settings_daemon <display> <folder for its settings and log>
# For a display the caller made itself (a desktop's display has its own daemon already). Returns
# once the daemon owns the display's settings, its pid in settingsPid (empty without xsettingsd);
# fails when it does not start in 30 s. The daemon ends with its display.
start_settings_daemon() {
    local display=$1 folder=$2
    settingsPid=
    command -v xsettingsd >/dev/null || return 0
    local settings="$folder/xsettings.conf" log="$folder/xsettingsd.log"
    printf 'Net/ThemeName "Adwaita"\nGdk/WindowScalingFactor 1\n' >"$settings"
    DISPLAY=$display xsettingsd -c "$settings" 9>&- </dev/null >/dev/null 2>"$log" &
    settingsPid=$!
    for _ in $(seq 1 1500); do
        grep -q "Took ownership" "$log" 2>/dev/null && return 0
        sleep 0.02
    done
    echo "the settings daemon did not start on display $display" >&2
    return 1
}
