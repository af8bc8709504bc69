#!/usr/bin/env bash
# Installs the Debian packages the client and its tests need (only those missing), then
# configures and builds everything into build/. Safe to run again: it only does what is missing.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Sound: Qt Multimedia's GStreamer back end plays waves and, through the software synthesizer of
# plugins-bad with the General MIDI sound font, MIDI files; the tests play to a silent sound server.
# Secrets: QtKeychain talks to the desktop keyring; the tests run gnome-keyring on a private
# D-Bus session. TLS and SASL tests: openssl makes certificates, inspircd with atheme-services is
# a network that offers SASL. LZ4 compresses long transcripts and the Raw Data page's lines.
packages=(cmake g++ make qt6-base-dev qt6-multimedia-dev adwaita-icon-theme libgl-dev ngircd irssi tmux fonts-dejavu-core
          gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio
          fluid-soundfont-gm pulseaudio pulseaudio-utils
          qtkeychain-qt6-dev gnome-keyring dbus dbus-x11 openssl inspircd atheme-services
          liblz4-dev pkg-config)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# HALYX_WERROR=ON (set by CI) turns compiler warnings into errors; ccache is used when present.
configure=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALYX_WERROR="${HALYX_WERROR:-OFF}")
if command -v ccache >/dev/null; then configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build "${configure[@]}" >/dev/null
cmake --build build -j"$(nproc)"
