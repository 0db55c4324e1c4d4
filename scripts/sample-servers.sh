#!/usr/bin/env bash
# Runs MariaDB and the SQL Server stand-in in the background, as
# tests/support/test-servers.sh does, with the sample database
# (samples/sales) in the stand-in and an empty database of the same name in
# MariaDB to copy it into.
#
# usage: sample-servers.sh start STATE_DIR
#        sample-servers.sh stop STATE_DIR
#
# start writes STATE_DIR/servers.env as test-servers.sh does, MYSQL_DATABASE
# being the empty destination, and adds MSSQL_DATABASE, the sample database.
# Servers still running from an earlier start in STATE_DIR are stopped first,
# so that every start begins with the sample as shipped.
set -euo pipefail
umask 077
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tests/support/server-common.sh"

readonly SAMPLE_DATABASE=larkspan_sample
readonly SAMPLE_DIR=$root/samples/sales
servers=$root/tests/support/test-servers.sh

load_sample() {
  # shellcheck disable=SC1091
  source "$state_dir/servers.env"
  python3 "$root/tools/mssql-standin/load_rows.py" --data-dir "$MSSQL_DATA_DIR" --database "$SAMPLE_DATABASE" \
    --replace --script "$SAMPLE_DIR/schema.sql" --rows "$SAMPLE_DIR/rows.py"
}

add_to_env() {
  {
    cat "$state_dir/servers.env"
    printf 'export MSSQL_DATABASE=%q\n' "$SAMPLE_DATABASE"
  } > "$state_dir/servers.env.tmp"
  mv "$state_dir/servers.env.tmp" "$state_dir/servers.env"
}

[[ $# -eq 2 && ( $1 == start || $1 == stop ) ]] || die "usage: sample-servers.sh start|stop STATE_DIR"
mkdir -p "$2"
state_dir=$(cd "$2" && pwd)
case $1 in
  start)
    if [[ -e $state_dir/servers.env ]]; then
      echo "sample-servers.sh: stopping the servers started earlier in $state_dir" >&2
      bash "$servers" stop "$state_dir"
    fi
    LARKSPAN_MYSQL_DATABASE=$SAMPLE_DATABASE bash "$servers" start "$state_dir"
    if ! load_sample; then
      bash "$servers" stop "$state_dir"
      die "loading the sample database failed"
    fi
    add_to_env
    echo "Sample servers started; source $state_dir/servers.env" >&2
    ;;
  stop)
    bash "$servers" stop "$state_dir"
    ;;
esac
