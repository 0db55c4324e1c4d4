# shellcheck shell=bash
# Sourced by the test-server scripts in this folder.

# Folder for what outlives one run: the MariaDB template data folder, the
# SSH test account's password. Safe to delete at any time.
larkspan_cache_root() {
  # From the account's home, not $HOME: tests point HOME and the XDG folders
  # at private folders, and every test binary must share one cache (it holds
  # the password of the one sshd test account).
  local home
  home=$(getent passwd "$(id -u)" | cut -d: -f6)
  printf '%s\n' "${LARKSPAN_TEST_CACHE_DIR:-${home:-/tmp}/.cache/larkspan-test}"
}

die() {
  printf '%s: %s\n' "${0##*/}" "$*" >&2
  exit 1
}

# Values end up in SQL literals, config files and connection strings unquoted.
require_plain_word() {
  [[ $1 =~ ^[A-Za-z0-9_]+$ ]] || die "'$1' must consist of letters, digits and underscores"
}

# 32 random hex digits.
random_word() {
  od -An -tx1 -N16 /dev/urandom | tr -d ' \n'
}
