#!/bin/bash
# Installs the Debian packages the builds and tests need: the host tools, the
# mingw-w64 i686 cross compiler, 32-bit Wine, the IDL compiler (widl, from
# mingw-w64-tools) with the system IDL files it imports (libwine-dev), and
# for the panel's Wine tests a virtual X display, Wine's fonts and netpbm
# (the screenshots as PNG); xrandr (x11-xserver-utils), the yardstick of
# scripts/kvctl-bench.sh.
#   install-deps.sh        everything (the test command)
#   install-deps.sh host   only what the host build needs (the main job)
# Runs apt only as root and only for what is missing; otherwise says what to
# install and fails.
set -u
HOST_PACKAGES="cmake g++ make binutils googletest libgtest-dev libgmock-dev libbenchmark-dev \
clang libclang-rt-14-dev valgrind libcli11-dev nlohmann-json3-dev groff-base"
WINDOWS_PACKAGES="g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64-i686-dev mingw-w64-tools wine \
xvfb x11-utils x11-xserver-utils netpbm fonts-wine python3"
I386_PACKAGES="wine32:i386 libwine-dev:i386"

case "${1:-all}" in
  host) wanted="$HOST_PACKAGES" ;;
  all) wanted="$HOST_PACKAGES $WINDOWS_PACKAGES $I386_PACKAGES" ;;
  *) echo "usage: $0 [all|host]" >&2; exit 2 ;;
esac

missing=""
for p in $wanted; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" != 0 ]; then
  echo "missing packages:$missing" >&2
  echo "install them as root: dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
case "$missing" in *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;; esac
apt-get update -qq || exit 1
apt-get install -y -qq --no-install-recommends $missing >/dev/null || exit 1
