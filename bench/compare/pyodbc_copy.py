#!/usr/bin/env python3
"""The copy a careful user writes by hand: pyodbc fetchmany(10000) from SQL Server, MySQLdb executemany
(which sends one multi-row INSERT per chunk) into MySQL, a commit per chunk.

usage: pyodbc_copy.py SERVERS_ENV SOURCE_DATABASE"""

import sys

from common import COLUMNS, load_env, mssql_connect, mysql_connect

CHUNK = 10000


def main():
    env = load_env(sys.argv[1])
    source = mssql_connect(env, sys.argv[2])
    # binary_prefix sends bytes as _binary'...', so that the varbinary column is not read as utf8mb4 text.
    dest = mysql_connect(env, binary_prefix=True)
    cols = ', '.join(COLUMNS)
    read = source.cursor()
    read.execute('SELECT %s FROM dbo.bench_rows' % cols)
    write = dest.cursor()
    insert = 'INSERT INTO bench_rows (%s) VALUES (%s)' % (cols, ', '.join(['%s'] * len(COLUMNS)))
    total = 0
    while True:
        rows = read.fetchmany(CHUNK)
        if not rows:
            break
        write.executemany(insert, [tuple(r) for r in rows])
        dest.commit()
        total += len(rows)
    print('%d rows copied' % total)


if __name__ == '__main__':
    main()
