#!/usr/bin/env bash
# Builds bench/httpd-compare.cpp against each of Debian's embedded HTTP servers (libmicrohttpd,
# which the remote page uses, cpp-httplib and civetweb; the latter two are installed here when
# missing) and runs both cases on 127.0.0.1:18765. A server that gives no answer within 60 s
# while the 500 connections are held is reported so.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
missing=()
for p in libcpp-httplib-dev libcivetweb-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
out=build-bench/httpd-compare
mkdir -p "$out"
g++ -O2 -std=c++17 -DUSE_MHD bench/httpd-compare.cpp -o "$out/mhd" -lmicrohttpd
g++ -O2 -std=c++17 -DUSE_HTTPLIB bench/httpd-compare.cpp -o "$out/httplib" -lcpp-httplib -lpthread
g++ -O2 -std=c++17 -DUSE_CIVET bench/httpd-compare.cpp -o "$out/civet" -lcivetweb
for mode in keepalive unfinished; do
    for lib in mhd httplib civet; do
        timeout 60 "$out/$lib" "$mode" || echo "$lib $mode: no answer within 60 s while 500 are held"
    done
done
