#!/usr/bin/env bash
# Times the command line as a whole process with the vector run kernel
# against the exact x87 kernel on one core (--kernel x87 --jobs 1), on the
# same runs: the bundled sweep (95 runs), the same with alfastep = 0.01
# (950 runs), and a band of 17 plants over the bundled 95 alfas (1615 runs).
#
#   bench/kernel_ratio.sh [BUILD_DIR] [REPEATS]
#
# Each figure is the best of REPEATS (default 3) wall-clock times, the
# commands taking turns so that a slow spell of the shared machine falls on
# all of them alike. ratio1 and ratioN are the vector kernel's times with
# --jobs 1 and with --jobs N (N the number of cores) over the x87 kernel's.
# A command that fails stops the script with its error output: no figure is
# ever the time of a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repeats=${2:-3}
cli=$build/bin/modal-synth-cli
jobs=$(nproc)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp data/modal-synth.txt "$tmp/runs95.txt"
sed 's/^alfastep=.*/alfastep=0.01/' data/modal-synth.txt >"$tmp/runs950.txt"
cp data/modal-synth.txt "$tmp/band1615.txt"
printf '[Band]\nKu=20\nsamples=14\nseed=7\n' >>"$tmp/band1615.txt"

run() { # kernel jobs name
    local command=sweep status=0
    [[ $3 == band* ]] && command=band
    "$cli" --kernel "$1" --jobs "$2" --settings "$tmp/$3.txt" "$command" >/dev/null 2>"$tmp/stderr" || status=$?
    if ((status != 0)); then
        echo "kernel_ratio.sh: $cli --kernel $1 --jobs $2 $command ($3) failed with status $status:" >&2
        cat "$tmp/stderr" >&2
        return 1
    fi
}

timed() {
    local start end
    start=$(date +%s%N)
    "$@" || return 1
    end=$(date +%s%N)
    echo $((end - start))
}

kernel=$("$cli" --kernel auto --settings "$tmp/runs95.txt" alfa 1 2>&1 >/dev/null) || {
    echo "kernel_ratio.sh: $cli alfa 1 failed:" >&2
    echo "$kernel" >&2
    exit 1
}
echo "vector kernel: $(sed -n 's/.*note: run kernel //p' <<<"$kernel"); $jobs cores; best of $repeats, taking turns"
printf '%-9s %10s %10s %10s %8s %8s\n' runs x87_1_s vec1_s vecN_s ratio1 ratioN
for name in runs95 runs950 band1615; do
    x87="" one="" many=""
    for ((i = 0; i < repeats; i++)); do
        ns=$(timed run x87 1 "$name") || exit 1
        if [[ -z $x87 || $ns -lt $x87 ]]; then x87=$ns; fi
        ns=$(timed run auto 1 "$name") || exit 1
        if [[ -z $one || $ns -lt $one ]]; then one=$ns; fi
        ns=$(timed run auto "$jobs" "$name") || exit 1
        if [[ -z $many || $ns -lt $many ]]; then many=$ns; fi
    done
    awk -v n="$name" -v x="$x87" -v a="$one" -v b="$many" \
        'BEGIN { printf "%-9s %10.3f %10.3f %10.3f %8.3f %8.3f\n", n, x / 1e9, a / 1e9, b / 1e9, a / x, b / x }'
done
