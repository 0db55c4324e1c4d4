#!/usr/bin/env python3
"""The common pandas copy: read_sql in chunks from SQL Server, to_sql(method='multi') into MySQL.

usage: pandas_copy.py SERVERS_ENV SOURCE_DATABASE"""

import sys

import pandas as pd
import sqlalchemy as sa

from common import COLUMNS, load_env, mssql_connect, mysql_args

READ_CHUNK = 10000
WRITE_CHUNK = 1000


def main():
    env = load_env(sys.argv[1])
    source = sa.create_engine('mssql+pyodbc://', creator=lambda: mssql_connect(env, sys.argv[2]))
    a = mysql_args(env)
    url = sa.engine.URL.create('mysql+mysqldb', username=a['user'], password=a['password'], host=a['host'],
                               port=a['port'], database=a['database'], query={'charset': 'utf8mb4'})
    dest = sa.create_engine(url, connect_args={'binary_prefix': True})
    total = 0
    with source.connect() as src:
        for chunk in pd.read_sql(sa.text('SELECT %s FROM dbo.bench_rows' % ', '.join(COLUMNS)), src,
                                 chunksize=READ_CHUNK):
            chunk.to_sql('bench_rows', dest, if_exists='append', index=False, method='multi',
                         chunksize=WRITE_CHUNK)
            total += len(chunk)
    print('%d rows copied' % total)


if __name__ == '__main__':
    main()
