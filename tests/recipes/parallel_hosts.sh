#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# The README's many-machine recipe, run as it stands across two ssh hosts on
# this machine: two sshd on loopback ports with host and user keys made here,
# started and stopped here. Every file of a folder must appear exactly once in
# the gathered output, with the same object as one local run gives.
# Usage: parallel_hosts.sh QUORVANE_INFO FIXTURES. Exit 77 (skipped) only when
# sshd cannot be started because the machine forbids it.
set -euo pipefail
info=$1 fixtures=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A folder of files: every fixture, a few times over, one name with a space.
mkdir -p "$work/archive"
for i in 1 2 3; do cp -r "$fixtures" "$work/archive/copy $i"; done

ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
# sshd as root needs its privilege separation folder, which the service would make.
[ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
cat >"$work/ssh_config" <<CONFIG
Host *
    HostName 127.0.0.1
    User $(id -un)
    IdentityFile $work/user_key
    IdentitiesOnly yes
    BatchMode yes
    StrictHostKeyChecking no
    UserKnownHostsFile /dev/null
    LogLevel ERROR
CONFIG
for host in hosta hostb; do
    port=$(free_port)
    ssh-keygen -q -t ed25519 -N '' -f "$work/$host-host_key"
    cat >"$work/$host-sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
HostKey $work/$host-host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/$host.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
LogLevel VERBOSE
CONFIG
    /usr/sbin/sshd -D -e -f "$work/$host-sshd_config" 2>"$work/$host.log" &
    pids+=($!)
    printf 'Host %s\n    Port %s\n' "$host" "$port" >>"$work/ssh_config"
done
# Ready when a login goes through; an sshd that ended has been refused by the machine.
for host in hosta hostb; do
    for ((try = 0; ; try++)); do
        ssh -F "$work/ssh_config" "$host" true 2>/dev/null && break
        for pid in "${pids[@]}"; do
            if ! kill -0 "$pid" 2>/dev/null; then
                echo "SKIP: sshd could not be started here:" >&2
                cat "$work"/host*.log >&2
                exit 77
            fi
        done
        [ $try -lt 100 ] || { echo "FAIL: no login to $host" >&2; cat "$work/$host.log" >&2; exit 1; }
        sleep 0.1
    done
done

# The recipe, with small blocks so that both hosts get several shares, and
# the ssh of this test's ports.
find "$work/archive" -type f -print0 |
    parallel --will-cite -0 --pipe --recend '\0' --block 2k --ssh "ssh -F $work/ssh_config" \
        --sshlogin 2/hosta,2/hostb \
        "$info" --files-from - -0 --json >"$work/all.jsonl"

find "$work/archive" -type f -print0 | sort -z | "$info" --files-from - -0 --json >"$work/local.jsonl"
status=0
python3 - "$work/all.jsonl" "$work/local.jsonl" <<'PYTHON' || status=1
import json, sys
gathered = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
local = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8")]
paths = [o["path"] for o in gathered]
duplicates = {p for p in paths if paths.count(p) > 1}
assert not duplicates, f"more than once: {sorted(duplicates)[:5]}"
assert sorted(paths) == sorted(o["path"] for o in local), "not the same files"
key = lambda o: o["path"]
assert sorted(gathered, key=key) == sorted(local, key=key), "not the same objects"
print(f"{len(gathered)} files, each once, as a local run gives them")
PYTHON
for host in hosta hostb; do
    grep -q 'Accepted publickey' "$work/$host.log" || { echo "FAIL: $host was not used" >&2; status=1; }
done
exit $status
