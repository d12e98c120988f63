#!/bin/bash
# Installs the Debian packages the builds and tests need: the mingw-w64 i686
# cross compiler, 32-bit Wine, and the host tools. Runs apt only as root and
# only for what is missing; otherwise says what to install.
set -u
PACKAGES="cmake g++ make binutils googletest libgtest-dev libgmock-dev libbenchmark-dev \
clang libclang-rt-14-dev valgrind libcli11-dev nlohmann-json3-dev \
g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev wine"
I386_PACKAGES="wine32:i386"

missing=""
for p in $PACKAGES $I386_PACKAGES; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "missing packages:$missing" >&2
  echo "install them as root: dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
case "$missing" in *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;; esac
apt-get update -qq || exit 1
apt-get install -y -qq --no-install-recommends $missing >/dev/null || exit 1
