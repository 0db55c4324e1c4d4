#!/usr/bin/env python3
"""Creates the source tables of the many-table case in a stand-in database: dbo.bench_rows_1 ..
dbo.bench_rows_N, each with the columns of dbo.bench_rows (gen_bench_table.py) and its own rows (seed
SEED + k for table k, so no two tables are equal and each table's checksum is known without reading it).

usage: gen_many_tables.py --data-dir DIR --database NAME --tables N --rows ROWS"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), 'tools', 'mssql-standin'))

from gen_bench_table import COLUMNS, DDL, SEED, TABLE, bench_rows  # noqa: E402
from load_rows import open_database  # noqa: E402
from local_session import BatchError  # noqa: E402
from table_loader import LoadError, TableLoader  # noqa: E402


def table_name(k):
    """The name of the k-th table (1-based), without schema; the same name in the destination."""
    return 'bench_rows_%d' % k


def table_seed(k):
    return SEED + k


def main(argv=None):
    ap = argparse.ArgumentParser(description='Generate the tables of the many-table case')
    ap.add_argument('--data-dir', required=True, help="the stand-in's --data-dir")
    ap.add_argument('--database', required=True)
    ap.add_argument('--tables', type=int, required=True)
    ap.add_argument('--rows', type=int, required=True, help='rows of each table')
    args = ap.parse_args(argv)
    started = time.monotonic()
    try:
        session = open_database(args.data_dir, args.database, 'keep')
        try:
            for k in range(1, args.tables + 1):
                name = 'dbo.' + table_name(k)
                session.run_batch('DROP TABLE IF EXISTS %s' % name)
                # The constraint name too: SQL Server's constraint names are unique per schema.
                session.run_batch(DDL.replace(TABLE, name, 1).replace('PK_bench_rows', 'PK_' + table_name(k), 1))
                TableLoader(session, name).load(COLUMNS, bench_rows(args.rows, table_seed(k)))
        finally:
            session.close()
    except (LoadError, BatchError, OSError) as e:
        sys.stderr.write('gen_many_tables: %s\n' % e)
        return 1
    print('%s: %d tables of %d rows loaded in %.1f s' % (args.database, args.tables, args.rows,
                                                         time.monotonic() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
