#!/usr/bin/env python3
"""Creates a database of the SQL Server stand-in from T-SQL scripts and fills its tables from row generators.

Usage: load_rows.py --data-dir DIR --database NAME [--replace] [--version-2000]
                    [--script FILE.sql ...] [--rows GENERATOR.py ...]

Scripts run in this process through the stand-in's own parser and DDL code (batches separated by GO lines),
so the catalog is what the same batches sent by a client would give. A row generator is a Python file with
a function tables() that yields (table, column names, iterable of rows); its rows go straight into the
tables' storage (see table_loader). The server may be running, but no client may use the database while it
is loaded. --replace drops the database first; otherwise it must not exist yet."""

import argparse
import importlib.util
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from catalog import Server  # noqa: E402
from local_session import LocalSession, BatchError  # noqa: E402
from standin_errors import SqlError  # noqa: E402
from table_loader import TableLoader, LoadError  # noqa: E402


def open_database(data_dir, name, existing='fail', version_2000=False):
    """A LocalSession on database `name` in data_dir, created if missing. An existing one is an error
    (existing='fail'), dropped first ('replace') or used as it is ('keep')."""
    # nobody logs in to this Server: it only lays out and finds the database files
    server = Server(data_dir, 'load_rows', '', version_2000)
    if server.database_file(name) is not None:
        if existing == 'fail':
            raise LoadError("Database '%s' already exists in %s." % (name, server.data_dir))
        if existing == 'replace':
            server.drop_database_file(name)
    if server.database_file(name) is None:
        try:
            server.create_database_file(name)
        except SqlError as e:
            raise LoadError(e.message)
    return LocalSession(server, name)


def load_tables(session, tables, report=None):
    """Loads (table, columns, rows) triples; returns {table: row count}."""
    counts = {}
    for table, columns, rows in tables:
        started = time.monotonic()
        n = TableLoader(session, table).load(columns, rows)
        counts[table] = counts.get(table, 0) + n
        if report:
            report('%s: %d rows in %.2f s' % (table, n, time.monotonic() - started))
    return counts


def generator_tables(path):
    """The tables() of a row generator file."""
    spec = importlib.util.spec_from_file_location('row_generator', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    if not callable(getattr(module, 'tables', None)):
        raise LoadError('%s has no function tables()' % path)
    return module.tables()


def main(argv=None):
    ap = argparse.ArgumentParser(description='Create and fill a database of the SQL Server stand-in')
    ap.add_argument('--data-dir', required=True, help="the stand-in's --data-dir")
    ap.add_argument('--database', required=True)
    ap.add_argument('--replace', action='store_true', help='drop the database first if it exists')
    ap.add_argument('--version-2000', action='store_true', help='as for a stand-in started with --version-2000')
    ap.add_argument('--script', action='append', default=[], help='T-SQL script to run (GO separates batches)')
    ap.add_argument('--rows', action='append', default=[], help='row generator (a .py file with tables())')
    args = ap.parse_args(argv)

    def report(msg):
        sys.stderr.write('load_rows: %s\n' % msg)

    started = time.monotonic()
    try:
        session = open_database(args.data_dir, args.database, 'replace' if args.replace else 'fail',
                                args.version_2000)
    except (LoadError, OSError) as e:
        report(str(e))
        return 1
    total = 0
    try:
        for path in args.script:
            with open(path, encoding='utf-8-sig') as f:
                try:
                    session.run_script(f.read())
                except BatchError as e:
                    raise LoadError('%s: %s' % (path, e))
        for path in args.rows:
            total += sum(load_tables(session, generator_tables(path), report).values())
    except (LoadError, OSError) as e:
        report(str(e))
        # a database is loaded whole or not at all
        session.close()
        session.server.drop_database_file(args.database)
        return 1
    finally:
        session.close()
    report("database '%s' ready: %d rows in %.2f s" % (args.database, total, time.monotonic() - started))
    return 0


if __name__ == '__main__':
    sys.exit(main())
