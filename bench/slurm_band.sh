#!/usr/bin/env bash
# Times the band study of 10 000 plants at one alfa (alfa = 3: the nominal
# plant, 4 corners of a ±20 % band of Ku and tay1, 9 995 samples) computed by
# one process on every core against the same as a job array of
# scripts/band-array.sbatch on a one-node Slurm cluster started for the
# purpose (tests/cli/slurm_cluster.sh), shards of one CPU each and of every
# core each, and checks that each merge is byte for byte the one process's JSON.
#
#   bench/slurm_band.sh [BUILD_DIR] [SHARDS]
#
# SHARDS (default: twice the cores) is the array of one-CPU tasks. Each Slurm
# figure is the wall-clock time from the submission to the merged study; the
# process figures are wall-clock and user CPU time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
cli=$build/bin/modal-synth-cli
source_dir=$PWD
study=(--settings "$source_dir/data/modal-synth.txt" --set Band.Ku=20 --set Band.tay1=20
    --set Band.samples=9995 3)
wait_seconds=1200

source tests/cli/slurm_cluster.sh

cpus=$(nproc)
shards=${2:-$((2 * cpus))}
export MODAL_SYNTH_CLI=$cli

# The array and its merge, from the submission to the merged study.
on_slurm() {
    local cpus_per_task=$1 count=$2 dir=$tmp/$1x$2 start array merge
    mkdir "$dir"
    start=$(date +%s.%N)
    read -r array merge < <(scripts/band-array.sbatch --cpus-per-task="$cpus_per_task" "$count" "$dir" "${study[@]}")
    wait_jobs "$array" "$merge"
    [ "$(job_states "$merge")" = "- COMPLETED 0:0" ] || fail "the merge did not complete: $(cat "$dir"/*merge.log)"
    printf 'Slurm, %2d shards of %d CPU: %6.2f s wall, ' "$count" "$cpus_per_task" "$(awk "BEGIN { print $(date +%s.%N) - $start }")"
    cmp -s "$dir/band.json" "$tmp/one.json" && echo "merge identical to one process" || fail "the merge differs"
}

TIMEFORMAT='%R %U'
times=$( { time "$cli" --jobs "$cpus" band --json "$tmp/one.json" "${study[@]}" >/dev/null; } 2>&1)
read -r wall user <<<"$times"
plants=$(grep -m1 -o '"plant_count": [0-9]*' "$tmp/one.json")
echo "${plants#*: } plants at alfa 3, $cpus cores"
printf 'one process, --jobs %d:      %6.2f s wall, %6.2f s user CPU (%.2f ms a run)\n' \
    "$cpus" "$wall" "$user" "$(awk "BEGIN { print $user * 1000 / ${plants#*: } }")"
on_slurm 1 "$shards"
on_slurm "$cpus" 1
on_slurm 1 "$cpus"
