#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: when everything is
# present it only checks and returns.
set -euo pipefail

packages=(
  bash-completion man-db python3
  build-essential cmake ninja-build pkg-config ccache
  zlib1g-dev libssl-dev libdeflate-dev liblzo2-dev libxxhash-dev libpugixml-dev libpcre2-dev libutf8proc-dev libtidy-dev
  libcli11-dev libfmt-dev googletest libgtest-dev libbenchmark-dev
  qt6-base-dev qtkeychain-qt6-dev libqscintilla2-qt6-dev libhunspell-dev hunspell-en-us shared-mime-info
  qt6-webengine-dev qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good xvfb xauth fonts-wqy-microhei
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
