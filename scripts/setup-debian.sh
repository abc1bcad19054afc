#!/bin/sh
# Installs what building and testing need on Debian (12).
#
#   setup-debian.sh main    what scripts/run-main.sh needs: the native and the
#                           MinGW i686 toolchains, GoogleTest (the Windows build
#                           compiles it from source), Wine (32-bit), libcurl,
#                           libxml2 and OpenSSL for the Linux build's HTTP and
#                           XML, and Python 3
#   setup-debian.sh [tests] that and what only the tests need: Google Benchmark,
#                           clang with libFuzzer, valgrind, and a virtual X display
#                           with a window manager for the Wine tests
#
# Quiet and quick when everything is already there; apt's output goes to
# build/setup-debian.log, of which a failure shows the end.
set -eu
cd "$(dirname "$0")/.."

main="cmake ninja-build g++ googletest libgtest-dev libgmock-dev
g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
wine wine32 wine64 libcurl4-openssl-dev libxml2-dev libssl-dev python3"
tests="libbenchmark-dev clang libclang-rt-14-dev valgrind xvfb openbox"

case ${1:-tests} in
    main) packages=$main ;;
    tests) packages="$main $tests" ;;
    *) echo "usage: $0 [main|tests]" >&2; exit 2 ;;
esac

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

mkdir -p build
log=build/setup-debian.log
echo "Installing$missing (log: $log)"
install() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
    fi
    $sudo apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
}
if ! install >"$log" 2>&1; then
    echo "Installing failed; the end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
fi
