#!/usr/bin/env bash
# Installs what the project needs to build, run and test, where it is missing.
set -euo pipefail

packages=(
    gcc g++ cmake make pkg-config  # gcc: the export tests compile the C the program writes
    libgtest-dev libbenchmark-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-svg-dev
    qt6-tools-dev qt6-l10n-tools  # Qt Linguist's CMake functions, lupdate and lrelease: the window's English
    qt6-translations-l10n  # Qt's own dialogs and buttons in Russian
    libeigen3-dev nlohmann-json3-dev libcli11-dev
    clang-14 libclang-rt-14-dev libfuzzer-14-dev
    desktop-file-utils appstream man-db dpkg-dev file
    fonts-dejavu-core
    xvfb x11-utils xdotool xclip imagemagick
    locales
    librsvg2-bin  # draws the application icons at build time
    lintian  # checks the Debian package in the install test
    poppler-utils  # the report tests read the PDF back (pdfinfo, pdftotext, pdftoppm)
    python3-numpy python3-scipy python3-mpmath  # the independent computations some tests compare with
    slurm-wlm munge  # the band study's job array runs on a one-node cluster the test starts
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests read numbers under a comma-separator locale too.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
