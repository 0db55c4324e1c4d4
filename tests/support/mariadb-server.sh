#!/usr/bin/env bash
# Prepares a throwaway MariaDB data folder in RUN_DIR and execs mariadbd on it.
# exec keeps the caller's process id, so the caller stops the server by the
# pid it started, and a parent-death signal set before exec stays in force.
#
# usage: mariadb-server.sh RUN_DIR PORT DATABASE USER PASSWORD ROOT_PASSWORD
#
# Leaves in RUN_DIR: data/, init.sql, mysqld.sock, mysqld.pid. The server
# logs to stderr. DATABASE is created; USER gets all privileges on every
# database whose name starts with DATABASE; root gets ROOT_PASSWORD on the
# socket and on 127.0.0.1.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/server-common.sh"

readonly MARIADBD=/usr/sbin/mariadbd
readonly INSTALL_DB=/usr/bin/mariadb-install-db
# The template and every server started from it must agree on these.
readonly INNODB_LAYOUT=(--innodb-log-file-size=4M --innodb-data-file-path=ibdata1:12M:autoextend)
# Raise when the template's recipe changes, so old templates are not reused.
readonly TEMPLATE_RECIPE=1

[[ $# -eq 6 ]] || die "usage: mariadb-server.sh RUN_DIR PORT DATABASE USER PASSWORD ROOT_PASSWORD"
run_dir=$1 port=$2 database=$3 user=$4 password=$5 root_password=$6
[[ -d $run_dir ]] || die "$run_dir is not a folder"
[[ $port =~ ^[0-9]+$ ]] || die "bad port '$port'"
for word in "$database" "$user" "$password" "$root_password"; do require_plain_word "$word"; done
[[ -x $MARIADBD && -x $INSTALL_DB ]] || die "$MARIADBD or $INSTALL_DB missing (apt-get install mariadb-server)"

# mariadbd refuses to run as root unless told to.
as_user=()
if [[ $(id -u) -eq 0 ]]; then as_user=(--user=root); fi

# mariadb-install-db takes about a second, far too slow for every test
# binary, so its result is kept per mariadbd version and copied per run.
build_template() {
  local template=$1 staging
  staging=$(mktemp -d "$(dirname "$template")/mariadb-staging.XXXXXX")
  if ! "$INSTALL_DB" --no-defaults "${as_user[@]}" --datadir="$staging/data" --skip-test-db \
      "${INNODB_LAYOUT[@]}" > "$staging/install.log" 2>&1; then
    cat "$staging/install.log" >&2
    rm -rf "$staging"
    die "mariadb-install-db failed"
  fi
  # install-db also grants root@<hostname> a proxy, which --skip-name-resolve
  # warns about on every start.
  if ! echo "DELETE FROM mysql.proxies_priv WHERE Host <> 'localhost';" |
      "$MARIADBD" --no-defaults --bootstrap "${as_user[@]}" --datadir="$staging/data" \
      "${INNODB_LAYOUT[@]}" >> "$staging/install.log" 2>&1; then
    cat "$staging/install.log" >&2
    rm -rf "$staging"
    die "cleaning the template's grants failed"
  fi
  mv "$staging/data" "$template"
  rm -rf "$staging"
}

cache_root=$(larkspan_cache_root)
mkdir -p "$cache_root"
version=$("$MARIADBD" --version | awk '{ print $3 }')
template="$cache_root/mariadb-${version//[^A-Za-z0-9.+_-]/_}-recipe$TEMPLATE_RECIPE"
if [[ ! -d $template ]]; then
  # Test binaries started together must not build the template twice.
  exec {lock}> "$cache_root/mariadb-template.lock"
  flock "$lock"
  [[ -d $template ]] || build_template "$template"
  exec {lock}>&-
fi

cp -a "$template" "$run_dir/data"
# The init file holds the passwords.
umask 077
cat > "$run_dir/init.sql" <<SQL
ALTER USER 'root'@'localhost' IDENTIFIED BY '$root_password';
CREATE USER 'root'@'127.0.0.1' IDENTIFIED BY '$root_password';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
CREATE DATABASE \`$database\`;
CREATE USER '$user'@'%' IDENTIFIED BY '$password';
GRANT ALL PRIVILEGES ON \`${database//_/\\_}%\`.* TO '$user'@'%';
SQL

# Durability settings are relaxed: the data is thrown away after the run.
exec "$MARIADBD" --no-defaults "${as_user[@]}" \
  --datadir="$run_dir/data" \
  --socket="$run_dir/mysqld.sock" \
  --pid-file="$run_dir/mysqld.pid" \
  --port="$port" \
  --bind-address=127.0.0.1 \
  --skip-name-resolve \
  --init-file="$run_dir/init.sql" \
  --local-infile=1 \
  --character-set-server=utf8mb4 \
  --collation-server=utf8mb4_general_ci \
  --innodb-buffer-pool-size=64M \
  --innodb-flush-log-at-trx-commit=2 \
  --innodb-doublewrite=0 \
  --skip-log-bin \
  "${INNODB_LAYOUT[@]}"
