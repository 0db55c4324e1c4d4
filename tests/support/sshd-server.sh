#!/usr/bin/env bash
# Prepares a throwaway OpenSSH server in RUN_DIR and execs sshd on it (exec
# keeps the caller's pid and its parent-death signal), or ends the test
# account's password login once no test server needs it any more.
#
# usage: sshd-server.sh RUN_DIR PORT USER HOST_KEY
#        sshd-server.sh --release USER
#
# HOST_KEY is the one host key the server has and how it signs with it:
#   ed25519   an Ed25519 key, as current servers have
#   rsa-sha1  an RSA key offered only as "ssh-rsa" (SHA-1 signatures), as
#             servers before OpenSSH 7.2 do
#   dsa       a DSA key ("ssh-dss")
#
# USER is a system account, created if missing, whose password is made once
# per machine and kept in the test cache: test binaries running at the same
# time share the account, so a password per run would lock each other out.
# --release, run after a server stopped, locks the account's password
# (usermod -L) unless another test sshd for it still runs or is starting, so
# the account cannot log in anywhere (the machine's own sshd included)
# between test runs. The next start sets the password again.
#
# Leaves in RUN_DIR: sshd_config, ssh_host_key(.pub), host_key_fingerprint
# (ssh-keygen -l output), user_password, and an empty authorized_keys that
# the server reads for USER. Logs to stderr.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/server-common.sh"

# sshd re-executes itself per connection and insists on an absolute path.
readonly SSHD=/usr/sbin/sshd

usage() {
  die "usage: sshd-server.sh RUN_DIR PORT USER ed25519|rsa-sha1|dsa, or sshd-server.sh --release USER"
}

cache_root=$(larkspan_cache_root)
mkdir -p "$cache_root"

# True while a test sshd for the user runs, or a start of one is under way:
# an sshd whose configuration lets the user in, or this script starting one.
test_server_runs() {
  local user=$1 proc args i listener="^(sshd: )?$SSHD .*-f ([^ ]+)"
  for proc in /proc/[0-9]*; do
    mapfile -d '' -t args < "$proc/cmdline" 2> /dev/null || continue
    ((${#args[@]} > 0)) || continue
    # A listening sshd rewrites its command line into one text:
    # "sshd: /usr/sbin/sshd -D -e -f CONFIG [listener] ...".
    if [[ "${args[*]}" =~ $listener ]]; then
      grep -qsx "AllowUsers $user" "${BASH_REMATCH[2]}" && return 0
    elif ((${#args[@]} > 2)) && [[ ${args[1]##*/} == sshd-server.sh && ${args[2]} != --release ]]; then
      for ((i = 2; i < ${#args[@]}; i++)); do
        [[ ${args[i]} == "$user" ]] && return 0
      done
    fi
  done
  return 1
}

# Runs under the account lock, as does the part of a start that sets the
# password, so a start either counts as running here or sets the password
# after this.
release_password_login() {
  local user=$1
  test_server_runs "$user" && return
  if id "$user" > /dev/null 2>&1; then
    usermod -L "$user" || die "usermod -L $user failed"
  fi
}

if [[ ${1:-} == --release ]]; then
  [[ $# -eq 2 ]] || usage
  require_plain_word "$2"
  [[ $(id -u) -eq 0 ]] || die "must run as root (changes a system account)"
  (
    flock 9
    release_password_login "$2"
  ) 9> "$cache_root/ssh-user.lock"
  exit 0
fi

[[ $# -eq 4 ]] || usage
run_dir=$1 port=$2 user=$3 host_key=$4
[[ -d $run_dir ]] || die "$run_dir is not a folder"
[[ $port =~ ^[0-9]+$ ]] || die "bad port '$port'"
require_plain_word "$user"
case $host_key in
  ed25519) keygen=(-t ed25519) algorithms= ;;
  rsa-sha1) keygen=(-t rsa -b 2048) algorithms=ssh-rsa ;;
  dsa) keygen=(-t dsa) algorithms=ssh-dss ;;
  *) usage ;;
esac
[[ -x $SSHD ]] || die "$SSHD missing (apt-get install openssh-server)"
[[ $(id -u) -eq 0 ]] || die "must run as root (creates a system account and runs sshd)"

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

ssh-keygen -q "${keygen[@]}" -N '' -C larkspan-test -f "$run_dir/ssh_host_key"
ssh-keygen -l -E sha256 -f "$run_dir/ssh_host_key.pub" > "$run_dir/host_key_fingerprint"
: > "$run_dir/authorized_keys"

# UsePAM no: sshd then checks the password against /etc/shadow itself, and
# no PAM session module (pam_loginuid fails in containers) can refuse a login.
# StrictModes no: the run folder lies under /tmp, which is world-writable.
cat > "$run_dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $run_dir/ssh_host_key
${algorithms:+HostKeyAlgorithms $algorithms}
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
