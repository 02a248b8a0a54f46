# Sourced by the anchor scripts. best_of LABEL FILE COMMAND...: runs COMMAND <FILE >/dev/null
# three times and prints the fastest, in milliseconds; the label column is BEST_OF_WIDTH wide.
best_of() {
    local label=$1 input=$2
    shift 2
    local best=
    for _ in 1 2 3; do
        local start end ms
        start=$(date +%s%N)
        "$@" <"$input" >/dev/null
        end=$(date +%s%N)
        ms=$(((end - start) / 1000000))
        [[ -z "$best" || $ms -lt $best ]] && best=$ms
    done
    printf "%-${BEST_OF_WIDTH:-52}s %6d ms\n" "$label" "$best"
}
