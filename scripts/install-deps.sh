#!/usr/bin/env bash
# Installs every Debian package the project needs. Non-interactive and idempotent.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev
  juce-modules-source-data
  libcairo2-dev libpango1.0-dev libx11-dev libxtst-dev libpng-dev rapidjson-dev fontconfig
  libxcb1-dev libxkbcommon-x11-dev
  libwxgtk3.2-dev
  xvfb xauth x11-apps xdotool fonts-liberation2
  tar
  zam-plugins
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
