#!/usr/bin/env bash
# Anchors for the text statistics: GNU wc counting the words and characters of the 100 M
# character document, and tr | sort | uniq making the word table of the 1 000 000-word document
# (both written once by `statistics_bench --dump`). Prints the best of three runs, in milliseconds.
#
#   bench/statistics_anchors.sh [build-dir] [data-dir]
#
# build-dir holds bin/statistics_bench (default build/release, configured with -DQUILLORY_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
DATA=${2:-${TMPDIR:-/tmp}/quillory-bench-data}
GENERATOR="$BUILD/bin/statistics_bench"
[[ -x "$GENERATOR" ]] || { echo "build $GENERATOR first" >&2; exit 1; }

COUNT="$DATA/count-document.txt"
TABLE="$DATA/table-document.txt"
[[ -s "$COUNT" && -s "$TABLE" ]] || "$GENERATOR" --dump="$DATA"

BEST_OF_WIDTH=58
source bench/best_of.sh

printf 'Count document: %s bytes; table document: %s words; %s processors\n' \
    "$(wc -c <"$COUNT")" "$(wc -w <"$TABLE")" "$(nproc)"
best_of "wc -w, C locale" "$COUNT" env LC_ALL=C wc -w
best_of "wc -w, C.UTF-8" "$COUNT" env LC_ALL=C.UTF-8 wc -w
best_of "wc -mw (characters and words), C.UTF-8" "$COUNT" env LC_ALL=C.UTF-8 wc -mw
best_of "word table: tr -cs A-Za-z '\\n' | sort -f | uniq -ic, C" "$TABLE" \
    env LC_ALL=C sh -c "tr -cs 'A-Za-z' '\n' | sort -f | uniq -ic"
