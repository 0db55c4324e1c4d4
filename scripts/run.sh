#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and runs the main job: the
# sample sessions of samples/sessions copy the sample database from the SQL
# Server stand-in into MariaDB, unattended, as a scheduled job would.
#
# usage: scripts/run.sh
# Exits 0 when every sample session converted every row. The servers keep
# running afterwards, for looking at the copy; the last lines printed say
# how to reach them and how to stop them.
#
# BUILD_DIR (default build) is the build folder; LARKSPAN_SAMPLE_DIR
# (default BUILD_DIR/sample) the folder of the servers, the workspace file
# and the run's log.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/packages.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPAN_BUILD_TESTS=OFF -DLARKSPAN_WERROR=ON >/dev/null
ninja -C "$BUILD_DIR" larkspan
program=$(cd "$BUILD_DIR/src" && pwd)/larkspan

state=${LARKSPAN_SAMPLE_DIR:-$BUILD_DIR/sample}
mkdir -p "$state"
state=$(cd "$state" && pwd)
scripts/sample-servers.sh start "$state"
# shellcheck disable=SC1091
source "$state/servers.env"

# The bad-records files go to the documents folder the program uses.
documents_folder() {
  local dirs=${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs line
  if [[ -r $dirs ]]; then
    line=$(grep -m 1 '^XDG_DOCUMENTS_DIR=' "$dirs" || true)
    line=${line#XDG_DOCUMENTS_DIR=}
    line=${line#\"}
    line=${line%\"}
    line=${line/#\$HOME/$HOME}
    if [[ $line == /* ]]; then
      printf '%s\n' "$line"
      return
    fi
  fi
  printf '%s\n' "$HOME/Documents"
}
bad_folder=$(documents_folder)/Larkspan
# What the sample sessions write.
COPIED_TABLES=(customers products orders order_lines employees order_summary)

umask 077
workspace=$state/sample-sessions.txt
log=$state/sample-run.log
ls -1 "$root"/samples/sessions/*.ul[adqs] > "$workspace"
rm -f "$log"
started=$state/run-started
touch "$started"

echo "Running the sample sessions (workspace $workspace):"
sed 's/^/  /' "$workspace"
status=0
"$program" workspace="$workspace" logfile="$log" \
  mssql_server="$MSSQL_HOST" mssql_port="$MSSQL_PORT" mssql_auth=server \
  mssql_username="$MSSQL_USER" mssql_password="$MSSQL_PASSWORD" mssql_database="$MSSQL_DATABASE" \
  mysql_server="$MYSQL_HOST" mysql_port="$MYSQL_PORT" mysql_unicode=true \
  mysql_username="$MYSQL_USER" mysql_password="$MYSQL_PASSWORD" mysql_database="$MYSQL_DATABASE" ||
  status=$?

mariadb_client=(mariadb --no-defaults --default-character-set=utf8mb4 --protocol=TCP -h "$MYSQL_HOST" -P "$MYSQL_PORT" -u "$MYSQL_USER" "$MYSQL_DATABASE")
row_count() {
  MYSQL_PWD=$MYSQL_PASSWORD "${mariadb_client[@]}" -N -B -e "SELECT COUNT(*) FROM \`$1\`" 2> /dev/null || echo missing
}
bad_files=$(find "$bad_folder" -maxdepth 1 -name '*_bad.csv' -newer "$started" 2> /dev/null || true)

echo
echo "Exit code: $status (0: every item succeeded; larkspan --help explains the others)"
echo "Log:       $log"
if [[ -n $bad_files ]]; then
  echo "Rejected rows (bad-records files):"
  printf '%s\n' "$bad_files" | sed 's/^/  /'
else
  echo "Rejected rows: none (bad-records files would be in $bad_folder)"
fi
echo "Copied tables, in the MariaDB database $MYSQL_DATABASE on $MYSQL_HOST:$MYSQL_PORT:"
for table in "${COPIED_TABLES[@]}"; do
  count=$(row_count "$table")
  printf '  %-14s %s rows\n' "$table" "$count"
  # The exit code is the program's word; a table it did not fill says otherwise.
  if [[ $count == missing || $count == 0 ]] && ((status == 0)); then status=1; fi
done
echo "Look at them with the mariadb client:"
echo "  (source $state/servers.env && MYSQL_PWD=\$MYSQL_PASSWORD mariadb --no-defaults --default-character-set=utf8mb4 \\"
echo "     --protocol=TCP -h \$MYSQL_HOST -P \$MYSQL_PORT -u \$MYSQL_USER \$MYSQL_DATABASE -e 'SELECT * FROM order_summary LIMIT 5')"
echo "Stop the servers: scripts/sample-servers.sh stop $state"
exit "$status"
