#!/usr/bin/env bash
# with-display.sh [--one-screen | --layout "SCREEN ARGS"] COMMAND...
# Starts a private Xvfb on a free display (:60 to :79), by default with two screens
# (1280x800 and 1920x1080) seen by Qt through Xinerama, runs COMMAND with DISPLAY set to it
# and the xcb platform, and stops only the Xvfb it started.
set -u
screens=(-screen 0 1280x800x24 -screen 1 1920x1080x24)
case "${1:-}" in
    --one-screen) screens=(-screen 0 1280x800x24); shift ;;
    --layout) read -r -a screens <<<"$2"; shift 2 ;;
esac

pid_alive() { [ -n "$1" ] && kill -0 "$1" 2>/dev/null; }

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# All twenty numbers can be taken by other test runs on the machine: wait for one to come free
# (up to about two minutes) instead of failing at once.
for attempt in $(seq 1 240); do
    [ "$attempt" -gt 1 ] && sleep 0.5
    for n in $(shuf -i 60-79); do
        lock="/tmp/.X$n-lock"
        if [ -e "$lock" ]; then
            owner=$(tr -dc '0-9' <"$lock" 2>/dev/null)
            pid_alive "$owner" && continue
        fi
        [ -e "/tmp/.X11-unix/X$n" ] && [ ! -e "$lock" ] && continue
        # Xvfb signals readiness with SIGUSR1 to its parent when it inherits SIGUSR1 ignored.
        ready=0
        trap 'ready=1' USR1
        (trap '' USR1; exec Xvfb ":$n" -extension RANDR +xinerama "${screens[@]}" \
            -nolisten tcp -noreset >"${STRATIVA_TEST_TMP:-/tmp}/xvfb-$n.log" 2>&1) &
        xvfb_pid=$!
        for _ in $(seq 1 200); do
            [ "$ready" = 1 ] && break
            pid_alive "$xvfb_pid" || break
            sleep 0.025
        done
        trap - USR1
        if [ "$ready" = 1 ] || { pid_alive "$xvfb_pid" && xdpyinfo -display ":$n" >/dev/null 2>&1; }; then
            export DISPLAY=":$n"
            export QT_QPA_PLATFORM=xcb
            "$@"
            exit $?
        fi
        cleanup
        xvfb_pid=""
    done
done
echo "with-display.sh: no free X display could be started" >&2
exit 1
