#!/usr/bin/env bash
# Prepares a throwaway OpenSSH server in RUN_DIR and execs sshd on it (exec
# keeps the caller's pid and its parent-death signal).
#
# usage: sshd-server.sh RUN_DIR PORT USER
#
# USER is a system account, created if missing, whose password is made once
# per machine and kept in the test cache: test binaries running at the same
# time share the account, so a password per run would lock each other out.
# Leaves in RUN_DIR: sshd_config, ssh_host_ed25519_key(.pub),
# host_key_fingerprint (ssh-keygen -l output), user_password, and an empty
# authorized_keys that the server reads for USER. Logs to stderr.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/server-common.sh"

# sshd re-executes itself per connection and insists on an absolute path.
readonly SSHD=/usr/sbin/sshd

[[ $# -eq 3 ]] || die "usage: sshd-server.sh RUN_DIR PORT USER"
run_dir=$1 port=$2 user=$3
[[ -d $run_dir ]] || die "$run_dir is not a folder"
[[ $port =~ ^[0-9]+$ ]] || die "bad port '$port'"
require_plain_word "$user"
[[ -x $SSHD ]] || die "$SSHD missing (apt-get install openssh-server)"
[[ $(id -u) -eq 0 ]] || die "must run as root (creates a system account and runs sshd)"

cache_root=$(larkspan_cache_root)
mkdir -p "$cache_root"
(
  flock 9
  password_file="$cache_root/ssh-user-password"
  if [[ ! -s $password_file ]]; then
    (umask 077 && random_word > "$password_file")
  fi
  if ! id "$user" > /dev/null 2>&1; then
    useradd --create-home --shell /bin/bash "$user" || die "useradd $user failed"
  fi
  printf '%s:%s\n' "$user" "$(cat "$password_file")" | chpasswd || die "chpasswd for $user failed"
  (umask 077 && cp "$password_file" "$run_dir/user_password")
) 9> "$cache_root/ssh-user.lock"

# Privilege separation folder; normally made by the service unit.
mkdir -p /run/sshd
chmod 0755 /run/sshd

ssh-keygen -q -t ed25519 -N '' -C larkspan-test -f "$run_dir/ssh_host_ed25519_key"
ssh-keygen -l -E sha256 -f "$run_dir/ssh_host_ed25519_key.pub" > "$run_dir/host_key_fingerprint"
: > "$run_dir/authorized_keys"

# UsePAM no: sshd then checks the password against /etc/shadow itself, and
# no PAM session module (pam_loginuid fails in containers) can refuse a login.
# StrictModes no: the run folder lies under /tmp, which is world-writable.
cat > "$run_dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $run_dir/ssh_host_ed25519_key
PidFile $run_dir/sshd.pid
AllowUsers $user
PermitRootLogin no
PasswordAuthentication yes
PermitEmptyPasswords no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
AuthorizedKeysFile $run_dir/authorized_keys
StrictModes no
UsePAM no
AllowTcpForwarding yes
X11Forwarding no
PrintMotd no
PrintLastLog no
UseDNS no
MaxStartups 100
LogLevel VERBOSE
Subsystem sftp internal-sftp
CONFIG

exec "$SSHD" -D -e -f "$run_dir/sshd_config"
