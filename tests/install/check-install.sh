#!/usr/bin/env bash
# check-install.sh BUILD_DIR MODEL.stl
# Installs the build into a temporary prefix (with a blank in its name) and checks that the
# installed programs run from there: the layout (programs, data folder, manual pages), the
# desktop file, `strativa-cli info` and `slice` on a model and `strativa MODEL.stl` until its main
# window is on the X display. Runs under run-test.sh (a private HOME and STRATIVA_TEST_TMP) and
# with-display.sh (DISPLAY).
set -u
build=$1
model=$2
prefix="${STRATIVA_TEST_TMP:?run through run-test.sh}/install prefix"
app="$prefix/lib/strativa"
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$STRATIVA_TEST_TMP/install.log" 2>&1 \
    || { cat "$STRATIVA_TEST_TMP/install.log" >&2; fail "cmake --install"; }

# The layout: the program folder, the links on PATH, the desktop entry and the icons.
for f in strativa strativa-cli trellion-boardsim; do
    [ -x "$app/$f" ] || fail "$app/$f is not an executable"
    [ -L "$prefix/bin/$f" ] || fail "$prefix/bin/$f is not a link"
    [ "$(readlink -f "$prefix/bin/$f")" = "$(readlink -f "$app/$f")" ] \
        || fail "$prefix/bin/$f does not lead to $app/$f"
done
data="$prefix/share/strativa"
[ -f "$data/resins.ini" ] || fail "no resins.ini in the data folder $data"
[ -d "$data/Localization" ] || fail "no Localization folder in the data folder $data"
# Every translation the build made is in the data folder, where the Language menu looks.
for qm in "$build"/Localization/*.qm; do
    [ -e "$qm" ] || continue
    [ -f "$data/Localization/$(basename "$qm")" ] || fail "$(basename "$qm") is not in $data/Localization"
done
[ ! -e "$prefix/Localization" ] || fail "translations installed into PREFIX/Localization, outside the data folder"
[ ! -e "$app/resins.ini" ] && [ ! -e "$app/Localization" ] || fail "data files in the program folder"
# strativa-cli's page is made by help2man, when the build found it.
pages=(strativa)
command -v help2man >/dev/null && pages+=(strativa-cli)
for page in "${pages[@]}"; do
    [ -f "$prefix/share/man/man1/$page.1.gz" ] || fail "no manual page $page.1.gz"
done
desktop="$prefix/share/applications/strativa.desktop"
[ -f "$desktop" ] || fail "no desktop file"
grep -q '^MimeType=.*model/stl;' "$desktop" || fail "the desktop file does not declare model/stl"
grep -qF "Exec=\"$prefix/bin/strativa\" %f" "$desktop" || fail "the desktop file's Exec: $(grep ^Exec "$desktop")"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
for size in 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/strativa.png"
    [ -f "$icon" ] || fail "no icon $icon"
done

# The command line through its link on PATH.
out=$(PATH="$prefix/bin:$PATH" strativa-cli info "$model") || fail "strativa-cli info: exit $?"
echo "$out"
grep -q '^Triangles: ' <<<"$out" || fail "strativa-cli info printed no triangle count"
grep -q '^Volume: ' <<<"$out" || fail "strativa-cli info printed no volume"
# slice and gradient are in the same executable (slice into a folder of the test, thumbnail drawn).
PATH="$prefix/bin:$PATH" strativa-cli gradient --help | grep -q '^Usage: strativa-cli gradient' \
    || fail "the installed strativa-cli gradient --help"
sliced="$STRATIVA_TEST_TMP/sliced"
out=$(PATH="$prefix/bin:$PATH" strativa-cli slice "$model" --out "$sliced") \
    || fail "strativa-cli slice: exit $?"
[ "$out" = "$sliced/$(basename "$model" .stl)_Z1500/$(basename "$model" .stl).zyl" ] \
    || fail "strativa-cli slice printed: $out"
[ -f "$out" ] || fail "strativa-cli slice wrote no package at $out"
[ -f "${out%.zyl}.png" ] || fail "strativa-cli slice drew no thumbnail beside $out"
# Nothing but the executables in the program folder's binaries: no module to load from beside one.
[ -z "$(find "$app" -name '*.so*')" ] || fail "shared objects in $app: $(find "$app" -name '*.so*')"

# The window, opened on the model as a file manager's "Open with" does. The scan at start-up
# probes only the ports this settings.ini names (none): never the machine's own serial ports.
printf '[PrintSettings]\nscan_system_ports=false\n' >"$app/settings.ini"
"$prefix/bin/strativa" "$model" >"$STRATIVA_TEST_TMP/strativa.log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap stop EXIT
shown=0
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    if xwininfo -root -tree 2>/dev/null | grep -q '"Strativa"'; then
        shown=1
        break
    fi
    sleep 0.1
done
if [ "$shown" != 1 ]; then
    cat "$STRATIVA_TEST_TMP/strativa.log" >&2
    fail "the installed strativa showed no window"
fi
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$STRATIVA_TEST_TMP/strativa.log" >&2; fail "strativa ended after showing its window"; }
echo "PASS: installed into $prefix; strativa-cli info and slice ran; strativa showed its window"
