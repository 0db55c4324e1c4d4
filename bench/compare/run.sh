#!/usr/bin/env bash
# The copy benchmark in one command: installs the contenders' tools when
# missing, builds larkspan in Release, starts MariaDB and the SQL Server
# stand-in, generates the benchmark table and runs every contender
# (compare.py), appending the figures to bench/compare/RESULTS.md.
#
# usage: bench/compare/run.sh [--rows N] [--rounds N] [--big] [--big-rounds N] [--slow-rows N] [--results FILE]
#                             [--many-tables] [--only many-tables] [--tables N] [--table-rows N]
#                             [--parallel LIST] [--many-strategies LIST]
#   --rows       rows of the benchmark table (1000000)
#   --rounds     rounds of all contenders; the table shows medians (3)
#   --big        also a table of 3,000,000 rows, to show how time and memory grow (the reference and
#                Larkspan's fast paths only)
#   --big-rounds rounds of the big table (1)
#   --slow-rows  rows of the smaller table for Larkspan's one_by_one path (100000; 0 leaves it out)
#   --many-tables  also the many-table case: --tables tables of --table-rows rows each (8 x 250000) copied by
#                one many-to-many session with parallel=N for each N of --parallel (1,2,4) and each write
#                strategy of --many-strategies (bulk,values_array); --rounds rounds
#   --only many-tables  the many-table case alone (the other tables are neither generated nor copied)
# The build goes to build-bench/ (or LARKSPAN_BENCH_BUILD), the servers' state
# to its state/ folder (stopped again at the end). LARKSPAN_BUILD_LOCK names a file to flock
# around the build, where several builds share a machine; LARKSPAN_BENCH_EXE names a larkspan
# executable to measure instead of building one.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
rows=1000000 rounds=3 big=0 big_rounds=1 slow_rows=100000 results=$here/RESULTS.md
many=0 only='' tables=8 table_rows=250000 parallel=1,2,4 many_strategies=bulk,values_array
usage="usage: $0 [--rows N] [--rounds N] [--big] [--big-rounds N] [--slow-rows N] [--results FILE]"
usage+=" [--many-tables] [--only many-tables] [--tables N] [--table-rows N] [--parallel LIST] [--many-strategies LIST]"
args=("$@")
while (($#)); do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --big) big=1; shift ;;
    --big-rounds) big_rounds=$2; shift 2 ;;
    --slow-rows) slow_rows=$2; shift 2 ;;
    --results) results=$2; shift 2 ;;
    --many-tables) many=1; shift ;;
    --only)
      [[ ${2:-} == many-tables ]] || { echo "$0: --only knows many-tables" >&2; exit 2; }
      only=$2 many=1; shift 2 ;;
    --tables) tables=$2; shift 2 ;;
    --table-rows) table_rows=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    --many-strategies) many_strategies=$2; shift 2 ;;
    *) echo "$usage" >&2; exit 2 ;;
  esac
done

# The contenders' tools; kept out of scripts/packages.sh so that CI does not install them.
packages=(freetds-bin tdsodbc unixodbc python3-pandas python3-pyodbc python3-sqlalchemy python3-mysqldb time)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "run.sh: installing ${missing[*]}" >&2
  sudo_cmd=(); ((EUID == 0)) || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${LARKSPAN_BENCH_BUILD:-$root/build-bench}
if [[ -n ${LARKSPAN_BENCH_EXE:-} ]]; then
  larkspan=$(realpath "$LARKSPAN_BENCH_EXE")
  mkdir -p "$build"
else
  launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPAN_BUILD_TESTS=OFF "${launcher[@]}" > /dev/null
  lock=()
  [[ -n ${LARKSPAN_BUILD_LOCK:-} ]] && lock=(flock "$LARKSPAN_BUILD_LOCK")
  "${lock[@]}" cmake --build "$build" --target larkspan -j "$(nproc)"
  larkspan=$(find "$build" -type f -name larkspan -perm -u+x | head -n 1)
fi
[[ -x $larkspan ]] || { echo "run.sh: no larkspan executable (${LARKSPAN_BENCH_EXE:-in $build})" >&2; exit 1; }

state=$build/state
servers=$root/tests/support/test-servers.sh
[[ -e $state/servers.env ]] && bash "$servers" stop "$state"
LARKSPAN_MYSQL_DATABASE=larkspan_bench bash "$servers" start "$state"
trap 'bash "$servers" stop "$state"' EXIT
# shellcheck disable=SC1091
source "$state/servers.env"

gen() {
  /usr/bin/python3 "$root/tools/mssql-standin/gen_bench_table.py" --data-dir "$MSSQL_DATA_DIR" --database "$1" --rows "$2"
}
cases=()
if [[ -z $only ]]; then
  cases+=(--table "larkspan_bench:$rows")
  gen larkspan_bench "$rows"
  if ((big)); then
    gen larkspan_bench_big 3000000
    cases+=(--big-table larkspan_bench_big:3000000 --big-rounds "$big_rounds")
  fi
  if ((slow_rows > 0)); then
    gen larkspan_bench_small "$slow_rows"
    cases+=(--slow-table "larkspan_bench_small:$slow_rows")
  fi
fi
if ((many)); then
  /usr/bin/python3 "$here/gen_many_tables.py" --data-dir "$MSSQL_DATA_DIR" --database larkspan_bench_many \
    --tables "$tables" --rows "$table_rows"
  cases+=(--many-tables "larkspan_bench_many:$tables:$table_rows" --parallel "$parallel"
    --many-strategies "$many_strategies")
fi

notes=()
[[ -n ${BENCH_NOTE:-} ]] && notes=(--note "$BENCH_NOTE")
BENCH_ARGS="${args[*]}" /usr/bin/python3 "$here/compare.py" --env "$state/servers.env" --state "$state" \
  --larkspan "$larkspan" --results "$results" --rounds "$rounds" "${cases[@]}" "${notes[@]}"
