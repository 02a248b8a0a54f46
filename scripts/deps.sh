#!/usr/bin/env bash
# Installs the Debian packages Quillory needs to build, run and test, when they are missing.
# Then fetches and patches the source of the editor component (scripts/qscintilla_source.sh).
# As root it runs apt-get; otherwise it prints the exact command to run and stops.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev libicu-dev libxxhash-dev
    xvfb xauth xdotool fonts-dejavu-core dpkg-dev patch
    poppler-utils cups-daemon cups-client printer-driver-cups-pdf
    dbus-daemon at-spi2-core python3-pyatspi
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    # The editor component is built from its patched source (see third_party/qscintilla).
    exec bash "$(dirname "$0")/qscintilla_source.sh"
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "Quillory needs these packages. Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${missing[@]}"
exec bash "$(dirname "$0")/qscintilla_source.sh"
