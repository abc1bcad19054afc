#!/bin/sh
# Runs a Wine test program as plg_add_wine_test (cmake/Win32.cmake) sets it up:
#
#   wine-test.sh --wine WINE WINESERVER [--boot TEMPLATE] [--copy-of TEMPLATE]
#                [--display XVFB OPENBOX] [-- COMMAND...]
#
#   --wine W S          the programs wine and wineserver
#   --boot TEMPLATE     creates or updates the one Wine prefix TEMPLATE (the
#                       first boot takes a while) and waits until its server ends
#   --copy-of TEMPLATE  makes $WINEPREFIX afresh as a cheap copy of TEMPLATE:
#                       hard links, but registry files of its own, and ends its
#                       server when COMMAND ends
#   --display X WM      runs COMMAND on a virtual display of its own (Xvfb X)
#                       with a window manager (openbox WM); without a window
#                       manager Wine waits for every window it hides
#
# COMMAND's exit status is the script's. A copied prefix is removed after a
# passing run and kept for a look after a failing one.
set -eu

wine="" wineserver="" boot="" template="" xvfb="" openbox=""
while [ $# -gt 0 ]; do
    case $1 in
        --wine) wine=$2; wineserver=$3; shift 3 ;;
        --boot) boot=$2; shift 2 ;;
        --copy-of) template=$2; shift 2 ;;
        --display) xvfb=$2; openbox=$3; shift 3 ;;
        --) shift; break ;;
        *) echo "wine-test.sh: unknown option $1" >&2; exit 2 ;;
    esac
done

if [ -n "$boot" ]; then
    WINEPREFIX=$boot "$wine" wineboot --init
    WINEPREFIX=$boot "$wineserver" -w
fi

if [ -n "$template" ]; then
    if [ ! -f "$template/system.reg" ]; then
        echo "wine-test.sh: $template is no Wine prefix (the fixture wineprefix_setup makes it)" >&2
        exit 1
    fi
    rm -rf "$WINEPREFIX"
    cp -al "$template" "$WINEPREFIX"
    # The Wine server writes the registry back; a copy keeps it from the template.
    for reg in "$template"/*.reg; do
        cp --remove-destination "$reg" "$WINEPREFIX/${reg##*/}"
    done
fi

[ $# -gt 0 ] || exit 0

work=""
xvfb_pid="" openbox_pid=""
finish() {
    # The test's Wine server first: its desktop lives on the display.
    if [ -n "$template" ]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
    fi
    [ -z "$openbox_pid" ] || kill "$openbox_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    [ -z "$work" ] || rm -rf "$work"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits up to a minute for a file to have a whole line (a busy machine is slow).
wait_for_line() {
    n=0
    until [ -s "$1" ] && [ "$(tail -c 1 "$1" | od -An -c | tr -d ' ')" = '\n' ]; do
        if ! kill -0 "$2" 2>/dev/null || [ $n -ge 1200 ]; then
            echo "wine-test.sh: $3 did not start:" >&2
            cat "$4" >&2
            return 1
        fi
        n=$((n + 1))
        sleep 0.05
    done
}

if [ -n "$xvfb" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/plg_display_XXXXXX")
    # Xvfb picks a free display itself and writes its number when it accepts clients.
    "$xvfb" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_for_line "$work/display" "$xvfb_pid" Xvfb "$work/xvfb.log"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    # openbox runs its start-up command once it manages the screen.
    "$openbox" --sm-disable --startup "sh -c 'echo up > $work/wm'" >"$work/openbox.log" 2>&1 &
    openbox_pid=$!
    wait_for_line "$work/wm" "$openbox_pid" openbox "$work/openbox.log"
fi

status=0
"$@" || status=$?
if [ "$status" -eq 0 ] && [ -n "$template" ]; then
    finish
    trap - EXIT
    rm -rf "$WINEPREFIX"
fi
exit "$status"
