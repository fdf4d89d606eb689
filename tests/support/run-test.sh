#!/usr/bin/env bash
# Runs one test command with its own temporary HOME, XDG folders and runtime folder, so that no
# test ever reads or writes the real home. The folders are removed afterwards.
set -u
tmp=$(mktemp -d "${TMPDIR:-/tmp}/strativa-test.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/Documents" "$tmp/config" "$tmp/data" "$tmp/cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$tmp/config"
export XDG_DATA_HOME="$tmp/data"
export XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
export STRATIVA_TEST_TMP="$tmp"
export QT_QPA_PLATFORMTHEME=
export QTEST_DISABLE_STACK_DUMP=1
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-240000}"
unset DBUS_SESSION_BUS_ADDRESS
# A terminal's own X or Wayland display stays out: unit tests run offscreen and must not reach
# (or draw a thumbnail on) the user's screen; with-display.sh sets the display tests' own.
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
"$@"
