#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts the editor with the given arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=OFF >/dev/null
cmake --build build/release --target quillory
exec build/release/bin/quillory "$@"
