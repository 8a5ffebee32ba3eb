#!/usr/bin/env bash
# Times the command-line sweep as a whole process against the floor (the
# bare unchecked loop doing the same runs on one core, also a process), for
# the bundled settings (95 runs) and the same with alfastep = 0.01 (950 runs).
#
#   bench/process_ratio.sh [BUILD_DIR] [REPEATS]
#
# Each figure is the best of REPEATS (default 5) wall-clock times, the
# commands taking turns. The sweep
# runs as `modal-synth-cli --jobs N` when the command line has that option,
# else as bench's sweep_process with N threads; N is the number of cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
repeats=${2:-5}
bin=$build/bin
jobs=$(nproc)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp data/modal-synth.txt "$tmp/runs95.txt"
sed 's/^alfastep=.*/alfastep=0.01/' data/modal-synth.txt >"$tmp/runs950.txt"

if "$bin/modal-synth-cli" --help 2>&1 | grep -q -- '--jobs'; then
    sweep() { "$bin/modal-synth-cli" --jobs "$1" --settings "$2" sweep; }
    sweeper="modal-synth-cli --jobs"
else
    sweep() { "$bin/sweep_process" "$2" "$1"; }
    sweeper="sweep_process (the command line has no --jobs yet)"
fi

# Wall-clock nanoseconds of one run of a command.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $((end - start))
}

# The three commands take turns, so that a slow spell of the machine (it is
# a shared virtual one) falls on all of them alike; each keeps its best.
echo "sweep: $sweeper, $jobs threads; best of $repeats, taking turns"

# The cores of a shared virtual machine are not always alike: another
# tenant may slow one of them, which bounds what the sweep on every core
# can gain. The bundled floor on each core shows it.
if command -v taskset >/dev/null; then
    line="floor of runs95 by core:"
    for ((c = 0; c < jobs; c++)); do
        ns=""
        for ((i = 0; i < 3; i++)); do
            n=$(timed taskset -c "$c" "$bin/sweep_floor" "$tmp/runs95.txt")
            if [[ -z $ns || $n -lt $ns ]]; then ns=$n; fi
        done
        line+=$(awk -v c="$c" -v ns="$ns" 'BEGIN { printf " cpu%d %.3f", c, ns / 1e9 }')
    done
    echo "$line"
fi
printf '%-8s %10s %10s %10s %8s %8s\n' settings floor_s jobs1_s jobsN_s ratio1 ratioN
for name in runs95 runs950; do
    settings=$tmp/$name.txt
    floor="" one="" many=""
    for ((i = 0; i < repeats; i++)); do
        ns=$(timed "$bin/sweep_floor" "$settings")
        if [[ -z $floor || $ns -lt $floor ]]; then floor=$ns; fi
        ns=$(timed sweep 1 "$settings")
        if [[ -z $one || $ns -lt $one ]]; then one=$ns; fi
        ns=$(timed sweep "$jobs" "$settings")
        if [[ -z $many || $ns -lt $many ]]; then many=$ns; fi
    done
    awk -v n="$name" -v f="$floor" -v a="$one" -v b="$many" \
        'BEGIN { printf "%-8s %10.3f %10.3f %10.3f %8.3f %8.3f\n", n, f / 1e9, a / 1e9, b / 1e9, a / f, b / f }'
done
