#!/usr/bin/env bash
# Times the command-line sweep as a whole process against the floor (the
# bare unchecked loop doing the same runs on one core, also a process), for
# the bundled settings (95 runs) and the same with alfastep = 0.01 (950 runs).
#
#   bench/process_ratio.sh [BUILD_DIR] [REPEATS]
#
# Each figure is the best of REPEATS (default 5) wall-clock times, the
# commands taking turns. The sweep runs as `modal-synth-cli --jobs N` when
# the command line has that option, else as bench's sweep_process with N
# threads; N is the number of cores.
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

# Wall-clock nanoseconds of one run of a command (its notes on stderr, such
# as the refined limit's, are not wanted here).
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $((end - start))
}

# The three commands take turns, so that a slow spell of the machine (it is
# a shared virtual one) falls on all of them alike; each keeps its best.
echo "sweep: $sweeper, $jobs threads; best of $repeats, taking turns"

# The cores of a shared virtual machine do not always run at once at the
# speed each has alone: the host may place them on one physical core, or
# another tenant may load one. As many floors at once as there are cores,
# each doing the whole sweep, show what the machine gives at the moment:
# no sweep on every core can beat a ratio of floorsN_s / jobs / floor_s,
# printed as "bound".
floors() {
    local pids=() c
    for ((c = 0; c < jobs; c++)); do
        "$bin/sweep_floor" "$1" >/dev/null &
        pids+=($!)
    done
    wait "${pids[@]}"
}

printf '%-8s %10s %10s %10s %10s %8s %8s %8s\n' settings floor_s floorsN_s jobs1_s jobsN_s ratio1 ratioN bound
for name in runs95 runs950; do
    settings=$tmp/$name.txt
    floor="" floorsN="" one="" many=""
    for ((i = 0; i < repeats; i++)); do
        ns=$(timed "$bin/sweep_floor" "$settings")
        if [[ -z $floor || $ns -lt $floor ]]; then floor=$ns; fi
        ns=$(timed floors "$settings")
        if [[ -z $floorsN || $ns -lt $floorsN ]]; then floorsN=$ns; fi
        ns=$(timed sweep 1 "$settings")
        if [[ -z $one || $ns -lt $one ]]; then one=$ns; fi
        ns=$(timed sweep "$jobs" "$settings")
        if [[ -z $many || $ns -lt $many ]]; then many=$ns; fi
    done
    awk -v n="$name" -v f="$floor" -v p="$floorsN" -v a="$one" -v b="$many" -v j="$jobs" \
        'BEGIN { printf "%-8s %10.3f %10.3f %10.3f %10.3f %8.3f %8.3f %8.3f\n", n, f / 1e9, p / 1e9, a / 1e9, b / 1e9, a / f, b / f, p / j / f }'
done
