#!/usr/bin/env bash
# Brings a fresh Debian 12 machine (as root) to the state the build, run and
# test commands need. Idempotent: when everything is installed it only checks.
set -euo pipefail

PACKAGES="locales cmake ninja-build g++ g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest libbenchmark-dev wine wine32:i386 wine64 xvfb xauth x11-utils fonts-wqy-microhei imagemagick python3 python3-pil python3-segno python3-zxing-cpp python3-vobject qrencode zbar-tools libqrencode-dev libqrcodegencpp-dev libzxing-dev libzbar-dev pkg-config clang libclang-rt-14-dev"

missing=()
for p in $PACKAGES; do
  # dpkg-query needs the architecture for foreign packages (wine32:i386).
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Wine maps file names through the host locale: without a UTF-8 zh_CN locale
# it cannot represent Chinese file names at all.
need_locale() { ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; }

if [ ${#missing[@]} -eq 0 ]; then
  if need_locale; then localedef -i zh_CN -f UTF-8 zh_CN.UTF-8; fi
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q "${missing[@]}"
if need_locale; then $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8; fi
