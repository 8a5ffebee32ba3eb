# A one-node Slurm cluster on this machine, for the band study's job array:
# munged, slurmctld and slurmd with their key, configuration, ports, state and
# logs in a temporary folder, stopped (with every job) when the shell that
# sources this file exits, whatever happens. Sourced by bash with set -euo
# pipefail; defines $tmp (the folder), SLURM_CONF, fail, wait_jobs and
# job_states, and leaves the node idle. A daemon that does not start ends the
# shell with status 1, and any failure prints the daemons' logs.
#
# wait_seconds bounds each wait_jobs (default 150).

wait_seconds=${wait_seconds:-150}

for program in munged mungekey slurmctld slurmd sbatch squeue sinfo scontrol scancel; do
    command -v "$program" >/dev/null || { echo "FAIL: $program is not installed (scripts/setup.sh)"; exit 1; }
done

tmp=$(mktemp -d /tmp/slurm-band.XXXXXX)
chmod 700 "$tmp"
pids=()
names=()

fail() {
    echo "FAIL: $*"
    exit 1
}

show_logs() {
    for log in "$tmp"/log/*.log; do
        [ -f "$log" ] || continue
        echo "---- $log"
        tail -n 40 "$log"
    done
}

# Every process still running with this cluster's configuration in its
# environment: the daemons, the job steps and the jobs.
cluster_processes() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] || continue
        if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "SLURM_CONF=$tmp/slurm.conf"; then
            echo "$pid"
        fi
    done
}

stop_cluster() {
    local status=$?
    trap - EXIT
    set +e
    if [ "$status" -ne 0 ]; then show_logs; fi
    scancel --quiet --user="$(id -un)" 2>/dev/null
    for _ in $(seq 50); do
        [ -z "$(squeue --noheader --states=all 2>/dev/null | grep -v -E 'CANCELLED|COMPLETED|FAILED')" ] && break
        sleep 0.2
    done
    # The daemons, slurmd first, by the ids they were started with.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    # Whatever the cluster left behind (steps, jobs).
    for pid in $(cluster_processes); do kill -9 "$pid" 2>/dev/null; done
    rm -rf "$tmp"
    exit "$status"
}
trap stop_cluster EXIT
trap 'exit 143' TERM INT

# Two free TCP ports on the loopback interface.
read -r ctld_port slurmd_port < <(/usr/bin/python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*(x.getsockname()[1] for x in s))')

mkdir -p "$tmp"/{munge,ctld,slurmd,log}
chmod 711 "$tmp" "$tmp"/munge
user=$(id -un)
cpus=$(nproc)

# munge: its own key, socket, pid and seed files.
mungekey --create --keyfile="$tmp/munge/munge.key" >"$tmp/log/mungekey.log" 2>&1 ||
    fail "mungekey could not create a key"
munged --foreground --force --socket="$tmp/munge/munge.socket" --key-file="$tmp/munge/munge.key" \
    --pid-file="$tmp/munge/munged.pid" --seed-file="$tmp/munge/munged.seed" \
    --log-file="$tmp/log/munged.log" >>"$tmp/log/munged.log" 2>&1 &
pids+=($!)
names+=(munged)

cat >"$tmp/slurm.conf" <<EOF
ClusterName=bandtest
SlurmctldHost=localhost
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/munge/munge.socket
StateSaveLocation=$tmp/ctld
SlurmdSpoolDir=$tmp/slurmd
SlurmctldPidFile=$tmp/ctld/slurmctld.pid
SlurmdPidFile=$tmp/slurmd/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
SlurmctldDebug=info
SlurmdDebug=info
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
MailProg=/bin/true
MinJobAge=600
NodeName=localhost CPUs=$cpus State=UNKNOWN
PartitionName=band Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
cat >"$tmp/cgroup.conf" <<EOF
CgroupPlugin=autodetect
IgnoreSystemd=yes
EOF
export SLURM_CONF=$tmp/slurm.conf

for _ in $(seq 50); do [ -S "$tmp/munge/munge.socket" ] && break; sleep 0.1; done
[ -S "$tmp/munge/munge.socket" ] || fail "munged did not start"

slurmctld -D -i -f "$tmp/slurm.conf" >"$tmp/log/slurmctld.out.log" 2>&1 &
pids+=($!)
names+=(slurmctld)
slurmd -D -N localhost -f "$tmp/slurm.conf" >"$tmp/log/slurmd.out.log" 2>&1 &
pids+=($!)
names+=(slurmd)

# The node up and idle, within a bounded time.
for _ in $(seq 150); do
    for i in "${!pids[@]}"; do kill -0 "${pids[i]}" 2>/dev/null || fail "${names[i]} ended at start"; done
    state=$(sinfo --noheader --nodes=localhost --format=%T 2>/dev/null || true)
    [ "$state" = idle ] && break
    sleep 0.2
done
[ "$state" = idle ] || fail "the node is not idle after 30 s (state: ${state:-none})"
echo "cluster up: slurmctld on port $ctld_port, slurmd on port $slurmd_port, $cpus CPUs"

# Waits until none of the jobs is pending or running.
wait_jobs() {
    local deadline=$((SECONDS + wait_seconds))
    while [ $SECONDS -lt $deadline ]; do
        if [ -z "$(squeue --noheader --jobs="$(IFS=,; echo "$*")" --states=PENDING,RUNNING,CONFIGURING,COMPLETING 2>/dev/null)" ]; then
            return 0
        fi
        sleep 0.5
    done
    squeue --states=all
    fail "the jobs $* did not end within $wait_seconds s"
}

# "TASK STATE EXITCODE" for each element of a job ("-" as the task of a job
# that is not an array), as the controller holds them (MinJobAge).
job_states() {
    scontrol -o show job "$1" | awk '{
        delete f
        for (i = 1; i <= NF; i++) { split($i, kv, "="); f[kv[1]] = substr($i, length(kv[1]) + 2) }
        print ("ArrayTaskId" in f ? f["ArrayTaskId"] : "-"), f["JobState"], f["ExitCode"]
    }' | sort -n
}

