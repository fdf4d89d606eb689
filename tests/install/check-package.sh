#!/usr/bin/env bash
# check-package.sh BUILD_DIR CPACK VERSION MODEL.stl SOURCE_DIR
# Builds the Debian package from the already built BUILD_DIR (cpack into a temporary folder, so
# the build folder is left as it was), checks it with dpkg-deb and lintian, unpacks it into a
# temporary root (dpkg -x) and runs the unpacked programs from there (the package is made twice:
# the same bytes, every file and the manual pages dated by the source date, SOURCE_DATE_EPOCH or
# the last commit's): `strativa-cli --help` and
# `info` on a model, and `strativa MODEL.stl` until its main window is on the X display. The
# unpacked program folder is read only to the user who runs it, as an installed package's is, so
# the window must keep its settings in the user's configuration folder. Runs under run-test.sh
# (a private HOME and STRATIVA_TEST_TMP) and with-display.sh (DISPLAY). Exit status 77 (skipped)
# where the Debian tools are missing.
set -u
build=$1
cpack=$2
version=$3
model=$4
source=$5
tmp="${STRATIVA_TEST_TMP:?run through run-test.sh}"
fail() { echo "FAIL: $*" >&2; exit 1; }

missing=()
for tool in "$cpack" dpkg dpkg-deb dpkg-shlibdeps lintian xwininfo; do
    command -v "$tool" >/dev/null || missing+=("$(basename "$tool")")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: the package test needs ${missing[*]} (scripts/setup-deps.sh installs dpkg-dev and lintian)"
    exit 77
fi

# The package, from the binaries the build already made.
"$cpack" -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb="$tmp/pkg/strativa_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$tmp/pkg" >&2; fail "no $(basename "$deb")"; }

# Reproducible: made again, the same bytes; every file dated by the source date, and so are the
# manual pages help2man made (not by the month of the build).
sleep 1 # a time taken from the clock would now differ
"$cpack" -G DEB -B "$tmp/pkg2" --config "$build/CPackConfig.cmake" >"$tmp/cpack2.log" 2>&1 \
    || { cat "$tmp/cpack2.log" >&2; fail "cpack, second time"; }
cmp "$deb" "$tmp/pkg2/$(basename "$deb")" || fail "two packages of the same build differ"
# The build's source date (cmake/StrativaSourceDate.cmake, recorded for cpack), unless cpack is
# given one here; taken from git, it is the date of one of the tree's commits (the last one when
# the build configured).
epoch=${SOURCE_DATE_EPOCH:-}
if [ -z "$epoch" ]; then
    epoch=$(grep -o 'SOURCE_DATE_EPOCH} "[0-9]*"' "$build/StrativaPackageTime.cmake" | grep -o '[0-9][0-9]*')
    if [ -n "$epoch" ] && git -C "$source" rev-parse 2>/dev/null; then
        git -C "$source" log --format=%ct | grep -qx "$epoch" \
            || fail "the build's source date $epoch is no commit's date"
    fi
fi
if [ -n "$epoch" ]; then
    dated=$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
    times=$(dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' | sort -u)
    [ "$times" = "$dated" ] || fail "the package's files are not all dated $dated: $times"
    month=$(LC_ALL=C TZ=UTC date -d "@$epoch" '+%B %Y')
    for page in strativa-cli trellion-boardsim; do
        gz="$build/man/$page.1.gz"
        [ -e "$gz" ] || continue # no help2man
        zcat "$gz" | grep -q "^\.TH .* \"$month\" " \
            || fail "$page.1 is not dated $month: $(zcat "$gz" | grep '^\.TH')"
    done
else
    echo "no SOURCE_DATE_EPOCH and no git commit: the source date is not checked"
fi
maintainer=$(dpkg-deb --field "$deb" Maintainer)
[[ "$maintainer" == "Strativa developers <"*">" ]] || fail "the Maintainer field: $maintainer"

# Its control fields: the libraries the binaries link (from dpkg-shlibdeps) and the plugins
# they load at run time.
dpkg-deb --info "$deb" || fail "dpkg-deb --info"
[ "$(dpkg-deb --field "$deb" Package)" = strativa ] || fail "the package is not named strativa"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version"
depends=$(dpkg-deb --field "$deb" Depends)
for dep in libqt5gui5 libqt5widgets5 libqt5serialport5 libc6 \
           libqt5multimedia5-plugins libgl1-mesa-dri libqt5svg5; do
    grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# Its files: everything under /usr, where Debian lays it out; no module beside strativa-cli.
contents=$(dpkg-deb --contents "$deb") || fail "dpkg-deb --contents"
paths=$(awk '{ print $6 }' <<<"$contents")
outside=$(grep -v '^\./usr/' <<<"$paths" | grep -vx '\./')
[ -z "$outside" ] || fail "files outside /usr: $outside"
for f in usr/bin/strativa usr/bin/strativa-cli usr/bin/trellion-boardsim \
         usr/lib/strativa/strativa usr/lib/strativa/strativa-cli usr/lib/strativa/trellion-boardsim \
         usr/share/strativa/resins.ini usr/share/applications/strativa.desktop \
         usr/share/icons/hicolor/64x64/apps/strativa.png \
         usr/share/icons/hicolor/128x128/apps/strativa.png \
         usr/share/icons/hicolor/256x256/apps/strativa.png \
         usr/share/man/man1/strativa.1.gz usr/share/man/man1/strativa-cli.1.gz \
         usr/share/man/man1/trellion-boardsim.1.gz \
         usr/share/doc/strativa/copyright usr/share/doc/strativa/changelog.gz; do
    grep -qx "\./$f" <<<"$paths" || fail "the package lacks /$f"
done
for qm in "$build"/Localization/*.qm; do
    [ -e "$qm" ] || continue
    grep -qx "\./usr/share/strativa/Localization/$(basename "$qm")" <<<"$paths" \
        || fail "the package lacks the translation $(basename "$qm")"
done
if grep -q '\.so$' <<<"$paths"; then fail "a shared object in the package: $(grep '\.so$' <<<"$paths")"; fi

# lintian: no error and no warning (this check names none it keeps).
lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.log" 2>&1
cat "$tmp/lintian.log"
if grep -qE '^[EW]: ' "$tmp/lintian.log"; then fail "lintian: $(grep -E '^[EW]: ' "$tmp/lintian.log")"; fi

# Unpacked into a temporary root, the programs run from their links in usr/bin.
root="$tmp/root"
dpkg -x "$deb" "$root" || fail "dpkg -x"
for f in strativa strativa-cli trellion-boardsim; do
    [ "$(readlink -f "$root/usr/bin/$f")" = "$(readlink -f "$root/usr/lib/strativa/$f")" ] \
        || fail "usr/bin/$f does not lead to usr/lib/strativa/$f"
done
grep -q '^Exec="/usr/bin/strativa" %f$' "$root/usr/share/applications/strativa.desktop" \
    || fail "the desktop file's Exec: $(grep ^Exec "$root/usr/share/applications/strativa.desktop")"
"$root/usr/bin/strativa-cli" --help | grep -q '^Usage: strativa-cli' || fail "strativa-cli --help"
out=$("$root/usr/bin/strativa-cli" info "$model") || fail "strativa-cli info: exit $?"
echo "$out"
grep -q '^Triangles: ' <<<"$out" || fail "strativa-cli info printed no triangle count"
grep -q '^Volume: ' <<<"$out" || fail "strativa-cli info printed no volume"

# The window, as a user who cannot write the program folder. Root may write any folder, so root
# runs it as nobody (who cannot open the machine's serial ports either); another user finds the
# unpacked folders made read only.
chmod -R a-w "$root/usr"
restore() { chmod -R u+w "$root"; } # the harness removes the temporary folder
trap restore EXIT
user_home="$tmp/user"
mkdir -p "$user_home/config/strativa" "$user_home/runtime" "$user_home/Documents"
cp "$model" "$user_home/model.stl"
# The scan at start-up probes only the ports this settings.ini names (none).
printf '[PrintSettings]\nscan_system_ports=false\n' >"$user_home/config/strativa/settings.ini"
as_user=()
if [ "$(id -u)" = 0 ]; then
    command -v setpriv >/dev/null || { echo "SKIP: running the window as root needs setpriv"; exit 77; }
    chmod a+x "$tmp"
    chown -R nobody "$user_home"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi
chmod 700 "$user_home/runtime"
env HOME="$user_home" XDG_CONFIG_HOME="$user_home/config" XDG_RUNTIME_DIR="$user_home/runtime" \
    XDG_DATA_HOME="$user_home/data" XDG_CACHE_HOME="$user_home/cache" \
    "${as_user[@]}" "$root/usr/bin/strativa" "$user_home/model.stl" >"$tmp/strativa.log" 2>&1 &
pid=$!
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap 'stop; restore' EXIT
shown=0
for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || break
    if xwininfo -root -tree 2>/dev/null | grep -q '"Strativa"'; then
        shown=1
        break
    fi
    sleep 0.1
done
[ "$shown" = 1 ] || { cat "$tmp/strativa.log" >&2; fail "the unpacked strativa showed no window"; }
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$tmp/strativa.log" >&2; fail "strativa ended after showing its window"; }
stop
# It kept to the settings.ini in the configuration folder: none beside the program, and no
# complaint about one it could not write.
[ ! -e "$root/usr/lib/strativa/settings.ini" ] || fail "settings.ini written into the program folder"
if grep -q '^Settings:' "$tmp/strativa.log"; then cat "$tmp/strativa.log" >&2; fail "the settings were not used"; fi
found=$(find "$user_home" "$root" -name settings.ini)
[ "$found" = "$user_home/config/strativa/settings.ini" ] || fail "settings.ini files: $found"
cat "$tmp/strativa.log"
echo "PASS: $(basename "$deb") checked, unpacked; strativa-cli ran; strativa showed its window"
