#!/usr/bin/env bash
# A real single-node Slurm cluster, started here in a temporary folder (munged, slurmctld and
# slurmd with one partition on this machine), grows a batch as a 4-task job array into one
# folder; batch-merge's summary and the embryo files must equal a batch grown locally.
# Exit status 77 (skipped) with the reason when the daemons cannot be started here.
set -uo pipefail
# The job runs in the work folder: the path must not depend on where the test started.
cli="$(readlink -f "$1")"
seeds=1-8
cycles=3,2,1,1,2,2

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "starting munged, slurmctld and slurmd needs root (this is uid $(id -u))"
for tool in munged mungekey slurmctld slurmd sbatch sinfo; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/kelmora-slurm.XXXXXX")"
pids=()
stop_daemons() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    # Each daemon gets ten seconds to end on SIGTERM, then SIGKILL.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  pids=()
}
cleanup() { stop_daemons; rm -rf "$work"; }
trap cleanup EXIT
trap 'exit 1' INT TERM

# Says why the daemons did not come up, with the end of their logs, and skips.
daemons_failed() {
  for log in "$work"/*.log "$work"/*.out; do
    [ -f "$log" ] && { echo "--- $log"; tail -n 15 "$log"; }
  done
  skip "$1"
}

# A port nobody listens on, from the range the system does not hand out on its own.
free_port() {
  local port
  while true; do
    port=$((20000 + RANDOM % 12000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

mkdir -m 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key" >"$work/mungekey.out" 2>&1 ||
  daemons_failed "mungekey cannot make a key"
munged -F --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/munged.log" --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  >"$work/munged.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/munge/socket" ] && break; sleep 0.1; done
[ -S "$work/munge/socket" ] || daemons_failed "munged did not open its socket"

host="$(hostname -s)"
export SLURM_CONF="$work/slurm.conf"
mkdir "$work/state" "$work/spool"
cat >"$SLURM_CONF" <<CONF
ClusterName=kelmoratest
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
ReturnToService=2
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SlurmdParameters=config_overrides
NodeName=kelmora NodeHostname=$host NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=kelmora Nodes=kelmora Default=YES MaxTime=10 State=UP
CONF
slurmctld -D -i -f "$SLURM_CONF" >"$work/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N kelmora -f "$SLURM_CONF" >"$work/slurmd.out" 2>&1 &
pids+=($!)
state=""
for _ in $(seq 300); do
  state="$(sinfo -h -o %T 2>/dev/null)"
  [ "$state" = idle ] && break
  for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || daemons_failed "a Slurm daemon ended at start"; done
  sleep 0.1
done
[ "$state" = idle ] || daemons_failed "the node did not become idle within 30 s (state: ${state:-none})"

cat >"$work/job.sh" <<JOB
#!/bin/bash
exec "$cli" batch --seeds $seeds --cycles $cycles --out "$work/array" --jobs 1
JOB
timeout 120 sbatch --wait --quiet --array=0-3 --chdir="$work" --output="$work/task.%a.log" "$work/job.sh" ||
  { tail -n 20 "$work"/task.*.log "$work/slurmd.log"; fail "the job array did not complete"; }
stop_daemons

"$cli" batch --seeds $seeds --cycles $cycles --out "$work/local" --jobs 4 >/dev/null || fail "the local batch failed"
"$cli" batch-merge "$work/array" >/dev/null || fail "batch-merge found missing or failed embryos"
for i in 0 1 2 3; do [ -f "$work/array/batch.$i.json" ] || fail "task $i wrote no batch.$i.json"; done
untimed() { sed -E 's/"seconds": [0-9.]+/"seconds": -/' "$1"; }
diff <(untimed "$work/local/batch.json") <(untimed "$work/array/batch.json") ||
  fail "the merged summary differs from the local batch's"
for local in "$work"/local/embryo.*.obj; do
  cmp "$local" "$work/array/$(basename "$local")" || fail "$(basename "$local") differs"
done
[ "$(ls "$work"/local/embryo.*.obj | wc -l)" -eq 8 ] || fail "the local batch did not write 8 embryos"
echo "a 4-task Slurm job array grew the same 8 embryos and summary as a local batch"
