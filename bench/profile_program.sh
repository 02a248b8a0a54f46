#!/usr/bin/env bash
# Memory of large settings files in the real program: the editor is started on a private X
# display with /INI= naming a generated settings file, left until it is idle, then closed with
# File > Exit (which writes the settings back). Printed per file: the resident peak once started
# (VmHWM), the peak of the whole run including the exit (GNU time's maximum resident size), each
# beside the same program started with a normal settings file, and the growth over it as a
# multiple of the file's size.
#
#   bench/profile_program.sh [build-dir] [megabytes, default 10]
#
# build-dir holds bin/quillory (default build/test).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}
MEGABYTES=${2:-10}
BIN="$BUILD/bin/quillory"
[[ -x "$BIN" ]] || { echo "build $BIN first" >&2; exit 1; }
for tool in Xvfb xdotool /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

SETTINGS_VERSION=$(sed -n 's/.*kSettingsVersion = \([0-9]*\);.*/\1/p' src/app/settings.h)
WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
    [[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
source bench/private_display.sh
start_private_display 90

# The settings files: the program's own first lines (no first-run pages), then the filler.
HEAD=$(printf '[Program]\r\nV=%s\r\n[Options]\r\nWordWrap=0\r\n' "$SETTINGS_VERSION")
BYTES=$((MEGABYTES * 1048576))
printf '%s' "$HEAD" >"$WORK/normal.INI"
# Many short sections: [s1], [s2], ...
{ printf '%s' "$HEAD"; awk -v n="$BYTES" 'BEGIN { for (i = 1; t < n; i++) { l = "[s" i "]\r\n";
    printf "%s", l; t += length(l) } }'; } >"$WORK/sections.INI"
# Many keys in ten sections: [Section0] Key1=value 1 ...
{ printf '%s' "$HEAD"; awk -v n="$BYTES" 'BEGIN { per = int(n / 10); for (s = 0; s < 10; s++) {
    l = "[Section" s "]\r\n"; printf "%s", l; u = length(l);
    for (k = 1; u < per; k++) { l = "Key" k "=value " k "\r\n"; printf "%s", l; u += length(l) } } }'; } \
    >"$WORK/keys.INI"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo -1; }

# Runs the program with one settings file; sets START_KIB (peak once idle) and RUN_KIB (peak of
# the whole run, exit included).
run_program() {
    local settings=$1
    local home="$WORK/home-$RANDOM"
    mkdir -p "$home/run" "$home/config" "$home/tmp"
    chmod 700 "$home/run"
    cp "$settings" "$home/quillory.INI"
    : >"$home/page.txt"
    env -u SESSION_MANAGER -u QUILLORY_TEST DISPLAY=":$DISPLAY_NUMBER" QT_QPA_PLATFORM=xcb \
        HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp" \
        /usr/bin/time -f %M -o "$home/peak" "$BIN" -NS "/INI=$home/quillory.INI" "$home/page.txt" \
        >/dev/null 2>"$home/stderr.log" &
    local timer=$! pid= window= start ticks last=-1 last_change
    start=$(now_ms)
    last_change=$start
    # The program is the time command's child.
    while [[ -z "$pid" ]] && kill -0 "$timer" 2>/dev/null; do
        pid=$(pgrep -P "$timer" | head -1) || pid=
        sleep 0.01
    done
    while kill -0 "$pid" 2>/dev/null; do
        [[ -z "$window" ]] && { window=$(DISPLAY=":$DISPLAY_NUMBER" xdotool search --all --pid "$pid" \
            --name page 2>/dev/null | head -1) || window=; }
        ticks=$(cpu_ticks "$pid")
        if [[ "$ticks" != "$last" ]]; then
            last=$ticks
            last_change=$(now_ms)
        elif [[ -n "$window" ]] && (( $(now_ms) - last_change >= 500 )); then
            break
        fi
        (( $(now_ms) - start > 120000 )) && { echo "no idle window after 120 s" >&2; break; }
        sleep 0.01
    done
    START_KIB=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo 0)
    DISPLAY=":$DISPLAY_NUMBER" xdotool windowfocus --sync "$window" 2>/dev/null || true
    DISPLAY=":$DISPLAY_NUMBER" xdotool key --delay 50 alt+f x
    local waited=0
    while kill -0 "$pid" 2>/dev/null && (( waited < 600 )); do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program did not exit; its last messages:" >&2
        tail -5 "$home/stderr.log" >&2
        kill "$pid" 2>/dev/null || true
    fi
    wait "$timer" 2>/dev/null || true
    RUN_KIB=$(tail -1 "$home/peak" 2>/dev/null || echo 0)
    # The filler is written back with the program's own settings: the file only grows.
    (( $(stat -c %s "$home/quillory.INI") >= $(stat -c %s "$settings") )) ||
        echo "the settings file shrank at exit" >&2
}

run_program "$WORK/normal.INI"
NORMAL_START=$START_KIB
NORMAL_RUN=$RUN_KIB
printf '%-22s %8s %12s %10s %10s %10s %10s %10s\n' settings size_MiB start_peak_MiB growth x_file \
    run_peak_MiB growth x_file
awk -v a="$NORMAL_START" -v c="$NORMAL_RUN" 'BEGIN {
    printf "%-22s %8.2f %12.1f %10s %10s %10.1f %10s %10s\n", "normal", 0, a / 1024, "-", "-",
        c / 1024, "-", "-" }'
for name in sections keys; do
    file="$WORK/$name.INI"
    size=$(stat -c %s "$file")
    run_program "$file"
    awk -v n="$name" -v s="$size" -v a="$START_KIB" -v b="$NORMAL_START" -v c="$RUN_KIB" \
        -v d="$NORMAL_RUN" 'BEGIN {
        printf "%-22s %8.2f %12.1f %10.1f %10.2f %10.1f %10.1f %10.2f\n", n, s / 1048576, a / 1024,
            (a - b) / 1024, (a - b) * 1024 / s, c / 1024, (c - d) / 1024, (c - d) * 1024 / s }'
done
