#!/bin/bash
# The band study's job array (scripts/band-array.sbatch) on a real one-node
# Slurm cluster that this test starts on the machine it runs on
# (slurm_cluster.sh: munged, slurmctld and slurmd with their keys,
# configuration, ports, state and logs in a temporary folder, stopped at the
# end whatever happens).
#
# 1. An array of 3 shards and its merge complete, and the merged JSON is byte
#    for byte the JSON of one process computing every plant.
# 2. A shard cancelled while it runs leaves no shard file, and the merge
#    after the array refuses (exit status 3), naming the missing shard.
#
# A daemon that does not start fails the test, and any failure prints the
# daemons' logs.
#
# Usage: slurm_band_test.sh MODAL_SYNTH_CLI SOURCE_DIR
set -euo pipefail

cli=$1
source_dir=$2
script=$source_dir/scripts/band-array.sbatch
settings=$source_dir/data/modal-synth.txt
# A small band: 1 + 4 corners + 20 samples over the settings' alfa range.
study=(--settings "$settings" --set Band.Ku=20 --set Band.tay1=20 --set Band.samples=20)
shards=3
wait_seconds=150

source "$(dirname "$0")/slurm_cluster.sh"

export MODAL_SYNTH_CLI=$cli
mkdir "$tmp/band" "$tmp/band-cancel"

# --- 1. The whole array and the merge ------------------------------------
read -r array merge < <("$script" --cpus-per-task=1 "$shards" "$tmp/band" "${study[@]}")
echo "submitted array job $array and merge job $merge"
wait_jobs "$array" "$merge"
job_states "$array" | tee "$tmp/array.states"
job_states "$merge" | tee "$tmp/merge.states"
[ "$(grep -c ' COMPLETED 0:0$' "$tmp/array.states")" -eq "$shards" ] || fail "not every array task completed"
[ "$(cut -d' ' -f1 "$tmp/array.states" | tr '\n' ' ')" = "0 1 2 " ] || fail "the array is not tasks 0-2"
grep -q ' COMPLETED 0:0$' "$tmp/merge.states" || fail "the merge did not complete: $(cat "$tmp/band/band-$array-merge.log")"
for k in $(seq 0 $((shards - 1))); do
    [ -f "$tmp/band/band-${array}_$k.log" ] || fail "task $k left no log"
    grep -q "shard $k/$shards computes" "$tmp/band/band-${array}_$k.log" || fail "task $k's log: $(cat "$tmp/band/band-${array}_$k.log")"
    [ -s "$tmp/band/shard-$k.json" ] || fail "task $k wrote no shard"
done

"$cli" "${study[@]}" --jobs "$cpus" band --json "$tmp/single.json" >/dev/null
cmp "$tmp/single.json" "$tmp/band/band.json" || fail "the merged study differs from one process's"
echo "merged JSON of $shards shards is byte-identical to one process's ($(wc -c <"$tmp/single.json") bytes)"

# --- 2. A shard cancelled while it runs ----------------------------------
read -r array merge < <("$script" --cpus-per-task=1 --hold "$shards" "$tmp/band-cancel" "${study[@]}")
echo "submitted (held) array job $array and merge job $merge"
scontrol release "$array"
deadline=$((SECONDS + 60))
until [ "$(squeue --noheader --jobs="${array}_1" --format=%T 2>/dev/null)" = RUNNING ]; do
    [ $SECONDS -lt $deadline ] || { squeue --states=all; fail "task 1 did not start"; }
    sleep 0.1
done
scancel "${array}_1"
scontrol release "$merge"
wait_jobs "$array" "$merge"
job_states "$array" | tee "$tmp/array.states"
job_states "$merge" | tee "$tmp/merge.states"
grep -q '^1 CANCELLED ' "$tmp/array.states" || fail "task 1 was not cancelled while it ran"
[ "$(grep -c ' COMPLETED 0:0$' "$tmp/array.states")" -eq $((shards - 1)) ] || fail "the other tasks did not complete"
[ ! -e "$tmp/band-cancel/shard-1.json" ] || fail "the cancelled task left a shard"
grep -q ' FAILED 3:0$' "$tmp/merge.states" || fail "the merge did not fail with status 3"
merge_log=$tmp/band-cancel/band-$array-merge.log
grep -q "shard 1/$shards is missing" "$merge_log" || fail "the merge's log does not name the missing shard: $(cat "$merge_log")"
[ ! -e "$tmp/band-cancel/band.json" ] || fail "the refused merge wrote a study"
echo "merge refused: $(cat "$merge_log")"
echo PASS
