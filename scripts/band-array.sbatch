#!/bin/bash
# The band study as a Slurm job array, one shard a task, and the merge after it.
#
# Submit from a login node, in a folder every node sees:
#
#   scripts/band-array.sbatch [SBATCH-OPTION...] N DIR [MODAL-SYNTH-CLI-OPTION...]
#
#   scripts/band-array.sbatch --cpus-per-task=4 16 "$HOME/band" \
#       --settings "$HOME/band/settings.txt" --set Band.samples=20000
#
# submits an array of N tasks: task K runs
#   modal-synth-cli --jobs "$SLURM_CPUS_PER_TASK" band --shard K/N --json DIR/shard-K.json OPTION...
# (OPTION... may end with an alfa: the design of that alfa alone)
# (its log in DIR/band-JOB_K.log), then a merge that waits for every task to end,
#   modal-synth-cli merge DIR/shard-*.json --json DIR/band.json
# (its log in DIR/band-JOB-merge.log). It prints the two job ids, array first.
# The merge runs whatever became of the tasks: a task that failed or was
# cancelled left no shard, and the merge then refuses with exit status 3,
# naming the missing shard in its log, instead of waiting for ever.
# MODAL_SYNTH_CLI names the program (default: modal-synth-cli on the PATH);
# the jobs see the environment of the submission.
#
# Slurm runs this same file as each task ("shard" first) and as the merge
# ("merge" first).
#SBATCH --job-name=band
#SBATCH --cpus-per-task=4
set -eu

cli=${MODAL_SYNTH_CLI:-modal-synth-cli}

usage() {
    echo "usage: $0 [SBATCH-OPTION...] N DIR [MODAL-SYNTH-CLI-OPTION...]" >&2
    exit 64
}

case "${1:-}" in
shard)
    # shard DIR OPTION...: this array task's shard of the study.
    [ $# -ge 2 ] || usage
    dir=$2
    shift 2
    count=${SLURM_ARRAY_TASK_COUNT:?not an array task}
    index=${SLURM_ARRAY_TASK_ID:?not an array task}
    if [ "${SLURM_ARRAY_TASK_MIN:-0}" != 0 ] || [ "${SLURM_ARRAY_TASK_MAX:-}" != $((count - 1)) ]; then
        echo "$0: the array must be 0-$((count - 1)), one task a shard" >&2
        exit 64
    fi
    exec "$cli" --jobs "${SLURM_CPUS_PER_TASK:-1}" band --shard "$index/$count" \
        --json "$dir/shard-$index.json" "$@"
    ;;
merge)
    # merge DIR: every shard the tasks wrote, into one study.
    [ $# -eq 2 ] || usage
    exec "$cli" merge "$2"/shard-*.json --json "$2/band.json"
    ;;
esac

# The submission.
sbatch_options=()
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
    sbatch_options+=("$1")
    shift
done
[ $# -ge 2 ] || usage
count=$1
dir=$2
shift 2
case "$count" in '' | *[!0-9]* | 0*) usage ;; esac
[ -d "$dir" ] || { echo "$0: $dir is not a folder" >&2; exit 66; }
dir=$(cd "$dir" && pwd)
script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

array=$(sbatch --parsable "${sbatch_options[@]}" --array="0-$((count - 1))" \
    --output="$dir/band-%A_%a.log" "$script" shard "$dir" "$@")
array=${array%%;*}
merge=$(sbatch --parsable "${sbatch_options[@]}" --job-name=band-merge --cpus-per-task=1 \
    --dependency="afterany:$array" --output="$dir/band-$array-merge.log" "$script" merge "$dir")
merge=${merge%%;*}
echo "$array $merge"
