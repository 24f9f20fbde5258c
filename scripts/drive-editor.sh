#!/usr/bin/env bash
# Opens a bundle's editor in the project's host, playing in real time, and drives it as a user
# does: X-level mouse clicks and key presses (xdotool), each as fast as the X server delivers
# them. Every wait is for something to happen, with a bound, never a fixed pause.
#   scripts/drive-editor.sh <host> <bundle.vst3> <theme>/<size> <out-folder> <step>...
# Steps, in order (points and areas in the editor view's coordinates):
#   click:X,Y              a left click (press and release at once, no pointer motion after it)
#   right-click:X,Y        the same with the right button
#   ctrl-click:X,Y         a left click with Ctrl held
#   move:X,Y               moves the pointer there
#   drag:X,Y,X2,Y2         presses the left button at X,Y, moves to X2,Y2 and lets go
#   cc:C=V                 MIDI controller C set to V through the host's MIDI input; waits until
#                          the plug-in has had it
#   type:TEXT              types TEXT;  key:KEYS  presses keys (xdotool names, e.g. ctrl+a Return);
#                          both once the editor has the keyboard, in its view or a menu it
#                          opened (the X server gives a key to the window that has the focus when
#                          it is pressed, and the view takes the focus only once it has handled
#                          the click before)
#   menu-key:KEYS          presses the keys one by one into the popup menu the last click opened,
#                          each once a menu has the keyboard and, after the first, once the menus
#                          showed the last one's answer (the highlight moving, a submenu opening)
#   await-change:X,Y,W,H   waits until the area looks different from before the last click or
#                          controller
#   await-back:X,Y,W,H     waits until the area looks as it did before the last click again (a
#                          dialog that the click opened has closed)
#   await-log:TEXT         waits until the host has printed a line holding TEXT (its log also
#                          reports each new size of the editor: "editor resized W x H at X Y")
#   await-state:TEXT       waits until the plug-in's state, as the host would store it, holds TEXT
#   await-file:PATH        waits until the file exists
#   gtk-drag:X,Y:FILE      drags FILE from a GTK application's window beside the editor (as from
#                          a file manager) and drops it at X,Y once the editor took it
#   xdnd-drop:X,Y:TYPE:FILE[:OPTIONS]
#                          drops FILE's bytes, offered as TYPE, at X,Y through a drag source at the
#                          protocol's level (korvalin-xdnd-source beside the host; OPTIONS are its
#                          options, joined by commas), whether or not the editor takes them; waits
#                          for the drop to end and prints the source's report ("xdnd: finished
#                          accepted A in T ms")
#   other-window           shows another application's window beside the editor and clicks into
#                          it; waits until that window is the active one
#   state:NAME             writes that state to <out-folder>/NAME.xml
#   host:COMMAND           hands the host a command of its own ("open K", "close K", "delete K"
#                          with --instances, see the host's usage) and waits for its answer; an
#                          opened editor is the one the later steps drive
#   await-drawn            waits until the editor shows its picture (more than the few colours of
#                          an empty or unpainted window)
#   shot:NAME              saves a capture of the editor to <out-folder>/NAME.png
# The host's log is printed at the end. Without a display it runs its own Xvfb (KORVALIN_SCREEN
# sets its size), so it never shares a pointer or the keyboard with other tests. KORVALIN_STATE_IN
# names a state (as the state step writes it) that the host restores before the editor opens, as
# a DAW opening a project does. KORVALIN_HOST_OPTIONS holds more options for the host (as
# "--instances 3 --open-first 2").
set -euo pipefail
host=$1 bundle=$2 skin=$3 out=$4
shift 4
source "$(dirname "$0")/lib/display.sh"
trap 'exec 7>&- 2>/dev/null || true; cleanup' EXIT
start_display
mkdir -p "$out"

hostOptions=()
[ -n "${KORVALIN_STATE_IN:-}" ] && hostOptions=(--state-in "$KORVALIN_STATE_IN")
if [ -n "${KORVALIN_HOST_OPTIONS:-}" ]; then
    read -r -a more <<<"$KORVALIN_HOST_OPTIONS"
    hostOptions+=("${more[@]}")
fi
open_editor "$host" "$bundle" "$skin" 300 "${hostOptions[@]}"

fail() {
    # What the screen showed when it went wrong, kept with the run's other captures.
    capture "$out/failed.png" 2>/dev/null || true
    cat "$work/host.log" >&2
    [ -f "$work/source.log" ] && cat "$work/source.log" >&2
    echo "$1" >&2
    exit 1
}

# The editor's current place on the screen: the last size the host reported.
place() {
    read -r _ _ width _ height _ x0 y0 < <(grep -E "editor (shown|resized)" "$work/host.log" | tail -n 1)
}

capture() {
    place
    import -window root -crop "${width}x${height}+${x0}+${y0}" +repage "$1"
}

# Waits up to 60 s (the suite shares a small machine, which may be busy) for the command to
# succeed.
await() {
    local what=$1 deadline=$((SECONDS + 60))
    shift
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        sleep 0.1
    done
    fail "gave up waiting: $what"
}

# compare's count of differing pixels as a whole number: above a million it writes it as 1.2e+06.
pixel_count() {
    printf '%.0f' "$1" 2>/dev/null || echo 0
}

# The pictures compared are of the view's own window, not the screen, and only of the area waited
# on, kept uncompressed: reading the whole screen and writing a PNG of a large editor cost seconds
# a look on a busy machine.
view_area() { # <X,Y,W,H> <file>
    local x y w h
    IFS=, read -r x y w h <<<"$1"
    import -window "$view" -crop "${w}x${h}+$x+$y" +repage "$2" 2>/dev/null || rm -f "$2"
}

# Before a click or a controller (the step at index $1), a picture of each area the steps up to
# the next such one wait on.
steps=("$@")
before_file() {
    echo "$work/before-${1//,/_}.ppm"
}
remember_before() {
    local i step
    rm -f "$work"/before-*.ppm
    for ((i = $1 + 1; i < ${#steps[@]}; i++)); do
        step=${steps[i]}
        case "$step" in
            click:* | right-click:* | ctrl-click:* | cc:* | drag:*) break ;;
            await-change:* | await-back:*)
                [ -f "$(before_file "${step#*:}")" ] || view_area "${step#*:}" "$(before_file "${step#*:}")" ;;
        esac
    done
}

area_changed() {
    local x y w h before
    IFS=, read -r x y w h <<<"$1"
    before=$(before_file "$1")
    view_area "$1" "$work/now.ppm"
    [ -f "$work/now.ppm" ] || return 1
    if [ "$(identify -format "%w %h" "$before" 2>/dev/null)" != "$w $h" ]; then
        # The view has grown over the area since: it has changed once something is drawn there
        # (more than the window's one background colour).
        [ "$(identify -format %k "$work/now.ppm" 2>/dev/null)" -gt 16 ] 2>/dev/null
        return
    fi
    local differing
    differing=$(pixel_count "$(compare -metric AE "$before" "$work/now.ppm" null: 2>&1 || true)")
    # A button under the pointer changing its frame is not enough: 2 % of the area must change.
    [ "$differing" -gt $((w * h / 50)) ] 2>/dev/null
}

area_back() {
    ! area_changed "$1"
}

# The drag source's log says "drag action copy" once the target under the pointer takes the
# files; until then the pointer moves a pixel to and fro, so the target hears new positions.
drop_accepted() {
    grep -q "drag action copy" "$work/source.log" && return 0
    nudge=$((-${nudge:-1}))
    xdotool mousemove_relative --sync -- "$nudge" 0
    return 1
}

# Asks the host for the plug-in's state, as a DAW saving its project does, and looks into it.
state_holds() {
    local file="$work/state$((++states)).xml"
    echo "state $file" >&7
    await "the host to write a state" grep -qF "state written $file" "$work/host.log"
    grep -qF -- "$1" "$file"
}
states=0

active_window_of() { # <pid>
    [ "$(xdotool getactivewindow getwindowpid 2>/dev/null)" = "$1" ]
}

# The host's answer to a command of its own: a new line that says it was done.
host_answered() { # <answer> <count before> <command>
    grep -qxF "refused: $3" "$work/host.log" && fail "the host refused: $3"
    [ "$(grep -cxF "$1" "$work/host.log")" -gt "$2" ]
}

# An editor shows its skin: far more colours than an empty or unpainted window has.
editor_drawn() {
    place
    [ "$(import -window root -crop "${width}x${height}+${x0}+${y0}" +repage -format %k info: 2>/dev/null)" -gt 64 ] 2>/dev/null
}

# The plug-in's view: the innermost window on the editor's place when it showed (the host's
# windows around it are the same size or larger). It keeps its window when the editor resizes.
view_window() {
    local id
    id=$(xwininfo -root -tree | awk -v place="+$x0+$y0" -v size="${width}x$height+" '
        $1 ~ /^0x/ && $NF == place && index($(NF - 1), size) == 1 {
            depth = match($0, /[^ ]/)
            if (depth > deepest) { deepest = depth; id = $1 }
        }
        END { print id }')
    [ -n "$id" ] && echo $((id))
}
view=$(view_window || true)
[ -n "$view" ] || fail "no window of the editor's view at $x0,$y0"

# The toolkit names a popup menu's window (and each submenu's) "menu".
menu_windows() {
    xdotool search --onlyvisible --name '^menu$' 2>/dev/null | sort
}

# The editor has the keyboard in its view or in a menu it opened (a menu may take the focus to its
# own window; either way its keys reach the menu in front).
editor_has_keys() {
    local focused
    focused=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
    [ "$focused" = "$view" ] || menu_windows | grep -qx -- "$focused"
}

menu_has_keys() {
    [ -n "$(menu_windows)" ] && editor_has_keys
}

# A fingerprint of what the open menus show: it changes when a key moves the highlight or opens a
# submenu. Only the menus' own windows are read, not the whole screen.
menus_picture() {
    local id
    for id in $(menu_windows); do
        import -window "$id" rgb:- 2>/dev/null | md5sum
    done | md5sum
}

menus_changed() {
    [ "$(menus_picture)" != "$1" ]
}

pointer_at() {
    [ "$(xdotool getmouselocation --shell | head -n 2 | tr '\n' ' ')" = "X=$1 Y=$2 " ]
}

# The pointer goes to a point of the view; with a button, it clicks there as soon as it has
# arrived, as a user's quick click does.
pointer() { # <X,Y in the view> [button]
    place
    local x=$((x0 + ${1%,*})) y=$((y0 + ${1#*,}))
    [ $# -gt 1 ] && remember_before "$index"
    local click=()
    [ $# -gt 1 ] && click=(click "$2")
    if pointer_at "$x" "$y"; then
        # xdotool's --sync waits for ever for a motion that is not needed.
        [ $# -gt 1 ] && xdotool "${click[@]}"
    else
        timeout 60 xdotool mousemove --sync "$x" "$y" "${click[@]}" || fail "the pointer did not get to $x,$y"
    fi
    return 0
}

for ((index = 0; index < ${#steps[@]}; index++)); do
    step=${steps[index]}
    case "$step" in
        click:*)
            pointer "${step#click:}" 1 ;;
        right-click:*)
            pointer "${step#right-click:}" 3 ;;
        ctrl-click:*)
            xdotool keydown ctrl
            pointer "${step#ctrl-click:}" 1
            xdotool keyup ctrl ;;
        move:*)
            pointer "${step#move:}" ;;
        cc:*)
            pair=${step#cc:}
            remember_before "$index"
            echo "cc ${pair%=*} ${pair#*=}" >&7
            await "the host to play controller ${pair%=*}" grep -qF "cc done ${pair%=*} ${pair#*=}" "$work/host.log" ;;
        drag:*)
            IFS=, read -r fx fy tx ty <<<"${step#drag:}"
            remember_before "$index"
            pointer "$fx,$fy"
            xdotool mousedown 1
            pointer "$(((fx + tx) / 2)),$(((fy + ty) / 2))"
            pointer "$tx,$ty"
            xdotool mouseup 1 ;;
        type:*)
            await "the editor to have the keyboard" editor_has_keys
            xdotool type --delay 40 -- "${step#type:}" ;;
        key:*)
            await "the editor to have the keyboard" editor_has_keys
            xdotool key --delay 40 ${step#key:} ;;
        menu-key:*)
            for key in ${step#menu-key:}; do
                await "a popup menu to have the keyboard" menu_has_keys
                before=$(menus_picture)
                xdotool key "$key"
                await "the menu to answer the key $key" menus_changed "$before"
            done ;;
        await-change:*)
            await "a change at ${step#await-change:}" area_changed "${step#await-change:}" ;;
        await-back:*)
            await "the area ${step#await-back:} to look as before" area_back "${step#await-back:}" ;;
        await-log:*)
            await "the host to print '${step#await-log:}'" grep -qF -- "${step#await-log:}" "$work/host.log" ;;
        await-state:*)
            await "the state to hold '${step#await-state:}'" state_holds "${step#await-state:}" ;;
        await-file:*)
            await "the file ${step#await-file:}" test -s "${step#await-file:}" ;;
        gtk-drag:*)
            spec=${step#gtk-drag:}
            point=${spec%%:*} file=${spec#*:}
            /usr/bin/python3 "$(dirname "$0")/lib/gtk-drag-source.py" $((x0 + width + 20)) $((y0 + 40)) "$file" \
                >"$work/source.log" 2>&1 & started+=($!)
            await "the drag source to show" grep -q "source ready" "$work/source.log"
            read -r _ _ sx sy < <(grep "source ready" "$work/source.log")
            tx=$((x0 + ${point%,*})) ty=$((y0 + ${point#*,}))
            xdotool mousemove --sync "$sx" "$sy" mousedown 1
            for i in $(seq 1 16); do
                xdotool mousemove --sync $((sx + (tx - sx) * i / 16)) $((sy + (ty - sy) * i / 16))
            done
            await "the editor to take the dragged file" drop_accepted
            xdotool mouseup 1
            await "the drag to end" grep -q "drag end" "$work/source.log" ;;
        xdnd-drop:*)
            IFS=: read -r point type file options <<<"${step#xdnd-drop:}"
            place
            IFS=, read -r -a extra <<<"${options:-}"
            "$(dirname "$host")/korvalin-xdnd-source" $((x0 + ${point%,*})) $((y0 + ${point#*,})) "$type" "$file" "${extra[@]}" \
                >"$work/xdnd.log" 2>&1 || fail "the drop was not finished: $(cat "$work/xdnd.log")"
            sed 's/^/xdnd: /' "$work/xdnd.log" ;;
        other-window)
            # The drag source's window, only clicked, stands for any other application's.
            place
            /usr/bin/python3 "$(dirname "$0")/lib/gtk-drag-source.py" $((x0 + width + 20)) $((y0 + 40)) \
                >"$work/other.log" 2>&1 & started+=($!)
            other=$!
            await "the other window to show" grep -q "source ready" "$work/other.log"
            read -r _ _ ox oy < <(grep "source ready" "$work/other.log")
            timeout 60 xdotool mousemove --sync "$ox" "$oy" click 1 || fail "the pointer did not get to $ox,$oy"
            await "the other window to be the active one" active_window_of "$other" ;;
        state:*)
            echo "state $out/${step#state:}.xml" >&7
            await "the state ${step#state:}" grep -qF "state written $out/${step#state:}.xml" "$work/host.log" ;;
        shot:*)
            capture "$out/${step#shot:}.png" ;;
        host:*)
            command=${step#host:}
            case "$command" in
                open\ *) answer="opened ${command#* }" ;;
                close\ *) answer="closed ${command#* }" ;;
                delete\ *) answer="deleted ${command#* }" ;;
                *) echo "unknown host command: $command" >&2; exit 2 ;;
            esac
            before=$(grep -cxF "$answer" "$work/host.log" || true)
            echo "$command" >&7
            await "the host to answer '$command'" host_answered "$answer" "$before" "$command" ;;
        await-drawn)
            await "the editor to be drawn" editor_drawn ;;
        *)
            echo "unknown step: $step" >&2; exit 2 ;;
    esac
done

echo quit >&7
exec 7>&-
wait "$hostPid" || fail "the host failed"
cat "$work/host.log"
