#!/bin/sh
# Installs what building and testing need on Debian (12): the native and the
# MinGW i686 toolchains, GoogleTest and Google Benchmark, clang with libFuzzer,
# valgrind, Wine (32-bit) and a virtual X display; libcurl, libxml2 and
# OpenSSL for the Linux build's HTTP and XML, and Python 3 for the test portal.
# Quiet and quick when everything is already there.
set -eu

packages="cmake ninja-build g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev valgrind
g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
wine wine32 wine64 xvfb xauth imagemagick openbox
libcurl4-openssl-dev libxml2-dev libssl-dev python3"

missing=""
for p in $packages; do
    # wine32 is an i386 package; dpkg knows it with its architecture.
    name=$p
    [ "$p" = wine32 ] && name=wine32:i386
    if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi

echo "Installing:$missing"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
