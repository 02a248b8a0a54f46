#!/usr/bin/env bash
# Keys at the end of 100 MB with a screen reader listening: controls_bench's KeystrokeAtEnd/100MB
# and CaretMoveAtEnd/100MB on a private X display, first as they are, then with a session bus of
# their own, the accessibility bus on it (at-spi2-core), Qt's bridge switched on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) and a client that listens to the text and caret events as a
# screen reader does (tests/e2e/screen_reader_client.py, python3-pyatspi).
#
#   bench/screen_reader_bench.sh [build-dir] [data-dir]
#
# build-dir holds bin/controls_bench (default build/release, configured with -DQUILLORY_BENCH=ON);
# the files are generated into data-dir once.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
DATA=${2:-${TMPDIR:-/tmp}/quillory-bench-data}
BENCH="$BUILD/bin/controls_bench"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
CLIENT=tests/e2e/screen_reader_client.py
[[ -x "$BENCH" ]] || { echo "build $BENCH first" >&2; exit 1; }
for tool in Xvfb dbus-daemon "$LAUNCHER" /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$DATA"
QT_QPA_PLATFORM=offscreen "$BENCH" --generate "$DATA" 2>/dev/null

WORK=$(mktemp -d)
PIDS=
cleanup() {
    for pid in $PIDS; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT
source bench/private_display.sh
start_private_display 200
PIDS="$PIDS $XVFB_PID"
read -r BUS_ADDRESS BUS_PID < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    paste -s -d ' ')
PIDS="$PIDS $BUS_PID"
DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" "$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
PIDS="$PIDS $!"
sleep 1

run() {
    local mode=$1
    local -a extra=()
    [[ "$mode" == screen-reader ]] && extra=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    env DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb QUILLORY_BENCH_DATA="$DATA" \
        DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" "${extra[@]}" "$BENCH" \
        --benchmark_filter='(KeystrokeAtEnd|CaretMoveAtEnd)/100MB' >"$WORK/$mode.txt" 2>&1 &
    local bench=$!
    local listener=
    if [[ "$mode" == screen-reader ]]; then
        # Listening before the text is loaded and the keys start.
        DBUS_SESSION_BUS_ADDRESS="$BUS_ADDRESS" /usr/bin/python3 "$CLIENT" listen "$bench" 600 \
            >"$WORK/heard.log" 2>/dev/null &
        listener=$!
        PIDS="$PIDS $listener"
    fi
    wait "$bench" || true
    [[ -n "$listener" ]] && kill "$listener" 2>/dev/null || true
    echo "== $mode"
    grep -E '/100MB' "$WORK/$mode.txt" || tail -5 "$WORK/$mode.txt"
    if [[ "$mode" == screen-reader ]]; then
        echo "   events the client heard: $(grep -c '"type"' "$WORK/heard.log" || true)"
    fi
}
run plain
run screen-reader
