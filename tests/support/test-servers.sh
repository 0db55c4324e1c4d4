#!/usr/bin/env bash
# Runs the local test servers in the background, for using Larkspan against
# them by hand or from CI: MariaDB and the SQL Server stand-in, on 127.0.0.1.
#
# usage: test-servers.sh start STATE_DIR
#        test-servers.sh stop STATE_DIR
#
# start writes STATE_DIR/servers.env (readable by its owner only), to be
# sourced (each line exports):
#   MYSQL_HOST MYSQL_PORT MYSQL_SOCKET MYSQL_DATABASE MYSQL_USER MYSQL_PASSWORD
#   MYSQL_ROOT_USER MYSQL_ROOT_PASSWORD
#   MSSQL_HOST MSSQL_PORT MSSQL_USER MSSQL_PASSWORD MSSQL_DATA_DIR
# The servers keep running after this script returns, until stop. Their logs
# are STATE_DIR/mariadb/server.log and STATE_DIR/mssql/server.log.
# MYSQL_DATABASE is larkspan_test unless LARKSPAN_MYSQL_DATABASE names another;
# the user may use every database whose name starts with it.
set -euo pipefail
# servers.env and MariaDB's init file hold passwords: everything this script
# and the servers write is for the owner only.
umask 077
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/server-common.sh"

source_dir=${LARKSPAN_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
readonly START_TIMEOUT_SECONDS=30
readonly STOP_GRACE_SECONDS=10

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Running, and not a zombie left for a reaper.
alive() {
  local state
  state=$(awk '{ print $3 }' "/proc/$1/stat" 2> /dev/null) || return 1
  [[ $state != Z ]]
}

elapsed_ms() {
  echo $(( ($(date +%s%N) - $1) / 1000000 ))
}

fail_start() {
  local log=$1
  shift
  echo "test-servers.sh: $*; last lines of $log:" >&2
  tail -n 40 "$log" | sed 's/^/  | /' >&2
  stop_servers
  exit 1
}

# Ready means the test user's query answered over TCP; a refused login is
# final (the init file runs before connections are accepted).
mariadb_answers() {
  local port=$1 output
  if output=$(MYSQL_PWD=$MYSQL_PASSWORD mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P "$port" \
      -u "$MYSQL_USER" -D "$MYSQL_DATABASE" -N -B -e 'SELECT 1' 2>&1) && [[ $output == 1 ]]; then
    return 0
  fi
  if [[ $output == *"ERROR 104"[45]* || $output == *"ERROR 1049"* ]]; then
    echo "$output" >&2
    return 2
  fi
  return 1
}

# The MYSQL_* and MSSQL_* settings are globals that write_env reads by name.
# shellcheck disable=SC2034
start_mariadb() {
  local dir=$state_dir/mariadb started port attempt deadline status
  MYSQL_HOST=127.0.0.1
  MYSQL_DATABASE=${LARKSPAN_MYSQL_DATABASE:-larkspan_test}
  require_plain_word "$MYSQL_DATABASE"
  MYSQL_USER=larkspan
  MYSQL_PASSWORD=$(random_word)
  MYSQL_ROOT_USER=root
  MYSQL_ROOT_PASSWORD=$(random_word)
  for attempt in 1 2 3 4 5; do
    rm -rf "$dir"
    mkdir -p "$dir"
    port=$(free_port)
    started=$(date +%s%N)
    start_detached bash "$here/mariadb-server.sh" "$dir" "$port" "$MYSQL_DATABASE" "$MYSQL_USER" "$MYSQL_PASSWORD" \
      "$MYSQL_ROOT_PASSWORD" < /dev/null > "$dir/server.log" 2>&1 &
    echo $! > "$dir/pid"
    deadline=$((SECONDS + START_TIMEOUT_SECONDS))
    while :; do
      status=0
      mariadb_answers "$port" || status=$?
      if [[ $status -eq 0 ]]; then
        MYSQL_PORT=$port
        MYSQL_SOCKET=$dir/mysqld.sock
        echo "MariaDB ready on port $port after $(elapsed_ms "$started") ms" >&2
        return
      fi
      [[ $status -eq 2 ]] && fail_start "$dir/server.log" "MariaDB refused the test user"
      if ! alive "$(cat "$dir/pid")"; then
        grep -q "Address already in use" "$dir/server.log" && continue 2
        fail_start "$dir/server.log" "MariaDB exited before it was ready"
      fi
      ((SECONDS < deadline)) || fail_start "$dir/server.log" "MariaDB not ready after $START_TIMEOUT_SECONDS s"
      sleep 0.02
    done
  done
  fail_start "$dir/server.log" "MariaDB found its port taken $attempt times"
}

# Runs as a background job (`start_detached cmd ... &`): the server gets a
# session of its own and none of the descriptors this shell inherited, such
# as the lock of a caller's flock, which a server would otherwise hold until
# it stops.
start_detached() {
  local entry fd
  for entry in /proc/$BASHPID/fd/*; do
    fd=${entry##*/}
    if ((fd > 2)); then eval "exec $fd>&-"; fi
  done
  exec setsid "$@"
}

# shellcheck disable=SC2034
start_standin() {
  local dir=$state_dir/mssql script=$source_dir/tools/mssql-standin/mssql_standin.py started deadline line
  [[ -f $script ]] || fail_start /dev/null "$script does not exist"
  MSSQL_HOST=127.0.0.1
  MSSQL_USER=sa
  MSSQL_PASSWORD=$(random_word)
  MSSQL_DATA_DIR=$dir/data
  rm -rf "$dir"
  mkdir -p "$MSSQL_DATA_DIR"
  started=$(date +%s%N)
  PYTHONUNBUFFERED=1 start_detached python3 "$script" --host "$MSSQL_HOST" --port 0 --data-dir "$MSSQL_DATA_DIR" \
    --user "$MSSQL_USER" --password "$MSSQL_PASSWORD" < /dev/null > "$dir/stdout.log" 2> "$dir/server.log" &
  echo $! > "$dir/pid"
  deadline=$((SECONDS + START_TIMEOUT_SECONDS))
  while :; do
    line=$(grep -m 1 -E '^LISTENING [0-9]+$' "$dir/stdout.log" || true)
    if [[ -n $line ]]; then
      MSSQL_PORT=${line#LISTENING }
      echo "SQL Server stand-in ready on port $MSSQL_PORT after $(elapsed_ms "$started") ms" >&2
      return
    fi
    alive "$(cat "$dir/pid")" || fail_start "$dir/server.log" "the SQL Server stand-in exited before it was ready"
    ((SECONDS < deadline)) || fail_start "$dir/server.log" "the SQL Server stand-in not ready after $START_TIMEOUT_SECONDS s"
    sleep 0.02
  done
}

write_env() {
  local name
  {
    echo "# Written by test-servers.sh start; removed by test-servers.sh stop."
    for name in MYSQL_HOST MYSQL_PORT MYSQL_SOCKET MYSQL_DATABASE MYSQL_USER MYSQL_PASSWORD \
        MYSQL_ROOT_USER MYSQL_ROOT_PASSWORD MSSQL_HOST MSSQL_PORT MSSQL_USER MSSQL_PASSWORD MSSQL_DATA_DIR; do
      printf 'export %s=%q\n' "$name" "${!name}"
    done
  } > "$state_dir/servers.env.tmp"
  mv "$state_dir/servers.env.tmp" "$state_dir/servers.env"
}

# Stops one server by the pid in its folder, if that pid is still the
# server we started (pids are reused), then removes the folder.
stop_server() {
  local dir=$1 program=$2 pid waited=0
  [[ -f $dir/pid ]] || { rm -rf "$dir"; return; }
  pid=$(cat "$dir/pid")
  if alive "$pid" && tr '\0' ' ' < "/proc/$pid/cmdline" | grep -q -- "$program"; then
    kill -TERM "$pid" 2> /dev/null || true
    while alive "$pid" && ((waited < STOP_GRACE_SECONDS * 20)); do
      sleep 0.05
      waited=$((waited + 1))
    done
    if alive "$pid"; then
      kill -KILL "$pid" 2> /dev/null || true
      while alive "$pid"; do sleep 0.05; done
    fi
  fi
  rm -rf "$dir"
}

stop_servers() {
  stop_server "$state_dir/mariadb" mariadb
  stop_server "$state_dir/mssql" mssql_standin
  rm -f "$state_dir/servers.env" "$state_dir/servers.env.tmp"
}

[[ $# -eq 2 && ( $1 == start || $1 == stop ) ]] || die "usage: test-servers.sh start|stop STATE_DIR"
mkdir -p "$2"
state_dir=$(cd "$2" && pwd)
case $1 in
  start)
    [[ ! -e $state_dir/servers.env ]] || die "$state_dir/servers.env exists: servers already started (stop them first)"
    start_mariadb
    start_standin
    write_env
    echo "Servers started; source $state_dir/servers.env" >&2
    ;;
  stop)
    stop_servers
    ;;
esac
