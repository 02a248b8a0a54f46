#!/usr/bin/env bash
# Fetches Debian's QScintilla source (the version the system library is built from) into
# .cache/qscintilla2 and applies the patches of third_party/qscintilla, once: CMake builds the
# editor component from there. As root it adds the deb-src entry apt needs and installs dpkg-dev;
# otherwise it prints the commands to run.
set -euo pipefail
cd "$(dirname "$0")/.."
VERSION=2.13.3+dfsg-3
DEST=.cache/qscintilla2
PATCHES=(third_party/qscintilla/*.patch)
stamp=$(cat "${PATCHES[@]}" | sha256sum | cut -c1-16)-$VERSION
[[ -f "$DEST/.quillory-stamp" && "$(cat "$DEST/.quillory-stamp")" == "$stamp" ]] && exit 0

SOURCES=/etc/apt/sources.list.d/quillory-debian-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "QScintilla's source needs a deb-src entry. As root run: bash $0" >&2
        exit 1
    fi
    # The same archive and suites as the binary packages.
    cat >"$SOURCES" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update
fi
if ! command -v dpkg-source >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "install dpkg-dev (apt-get install dpkg-dev)" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y dpkg-dev
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "qscintilla2=$VERSION" >/dev/null 2>&1) || {
    # Not every mirror keeps the exact version: any 2.13.3 source of the archive will do.
    (cd "$work" && apt-get source -qq qscintilla2 >/dev/null)
}
tree=$(find "$work" -maxdepth 1 -type d -name 'qscintilla2-*' | head -1)
[[ -f "$tree/src/PlatQt.cpp" ]] || { echo "no QScintilla source in $work" >&2; exit 1; }
for p in "${PATCHES[@]}"; do
    patch -d "$tree" -p1 --quiet <"$p"
done
rm -rf "$DEST"
mkdir -p "$(dirname "$DEST")"
mv "$tree" "$DEST"
echo "$stamp" >"$DEST/.quillory-stamp"
echo "QScintilla source ready in $DEST"
