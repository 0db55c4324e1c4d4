"""Connections and the row checksum shared by the benchmark's scripts.

Settings come from the servers.env that tests/support/test-servers.sh writes (MYSQL_*, MSSQL_*)."""

import os
import shlex
import zlib
import datetime as dt
from decimal import Decimal

COLUMNS = ['id', 'name', 'description', 'amount', 'created_at', 'is_active', 'counter', 'ratio', 'valid_from',
           'token']

DEST_DDL = '''CREATE TABLE bench_rows (
    id          INT            NOT NULL PRIMARY KEY,
    name        VARCHAR(50)    NOT NULL,
    description VARCHAR(200)   NULL,
    amount      DECIMAL(18,2)  NOT NULL,
    created_at  DATETIME(3)    NOT NULL,
    is_active   TINYINT(1)     NOT NULL,
    counter     BIGINT         NOT NULL,
    ratio       DOUBLE         NULL,
    valid_from  DATE           NULL,
    token       VARBINARY(16)  NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_bin'''


def dest_ddl(table):
    """DEST_DDL for a destination table of another name (the many-table case)."""
    return DEST_DDL.replace('CREATE TABLE bench_rows', 'CREATE TABLE `%s`' % table, 1)

_DAY0 = dt.date(2000, 1, 1)
# One aggregate per checked property, in the order of CHECKSUM_FIELDS; the float column is compared by a sum
# with a tolerance (summation order), the others exactly.
CHECKSUM_SQL = ("SELECT COUNT(*), SUM(id), SUM(counter), SUM(amount), SUM(CRC32(name)), COUNT(description), "
                "SUM(CRC32(description)), COUNT(token), SUM(CRC32(token)), "
                "SUM(CRC32(DATE_FORMAT(created_at, '%Y-%m-%d %H:%i:%s.%f'))), SUM(is_active), COUNT(valid_from), "
                "SUM(DATEDIFF(valid_from, '2000-01-01')), COUNT(ratio), SUM(ratio) FROM bench_rows")
CHECKSUM_FIELDS = ['rows', 'sum(id)', 'sum(counter)', 'sum(amount)', 'crc(name)', 'count(description)',
                   'crc(description)', 'count(token)', 'crc(token)', 'crc(created_at)', 'sum(is_active)',
                   'count(valid_from)', 'days(valid_from)', 'count(ratio)', 'sum(ratio)']


def checksum_sql(table):
    """CHECKSUM_SQL over another destination table."""
    return CHECKSUM_SQL[:-len('bench_rows')] + '`%s`' % table


def load_env(path):
    env = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            parts = shlex.split(line, comments=True)
            if len(parts) == 2 and parts[0] == 'export' and '=' in parts[1]:
                key, value = parts[1].split('=', 1)
                env[key] = value
    return env


def mssql_connect(env, database):
    import pyodbc
    return pyodbc.connect('DRIVER={FreeTDS};SERVER=%s;PORT=%s;DATABASE=%s;UID=%s;PWD=%s;TDS_Version=7.4;'
                          'ClientCharset=UTF-8' % (env['MSSQL_HOST'], env['MSSQL_PORT'], database,
                                                   env['MSSQL_USER'], env['MSSQL_PASSWORD']), autocommit=True)


def mysql_args(env):
    return dict(host=env['MYSQL_HOST'], port=int(env['MYSQL_PORT']), user=env['MYSQL_USER'],
                password=env['MYSQL_PASSWORD'], database=env['MYSQL_DATABASE'], charset='utf8mb4')


def mysql_connect(env, **extra):
    import MySQLdb
    return MySQLdb.connect(**mysql_args(env), **extra)


def _crc(text):
    return zlib.crc32(text if isinstance(text, bytes) else text.encode('utf-8'))


def checksum_of_rows(rows):
    """The CHECKSUM_SQL aggregates computed from (id, name, description, ...) tuples."""
    n = s_id = s_counter = crc_name = n_desc = crc_desc = n_token = crc_token = crc_created = active = 0
    n_days = s_days = n_ratio = 0
    s_amount = Decimal(0)
    s_ratio = 0.0
    for (id_, name, description, amount, created_at, is_active, counter, ratio, valid_from, token) in rows:
        n += 1
        s_id += id_
        s_counter += counter
        s_amount += amount
        crc_name += _crc(name)
        if description is not None:
            n_desc += 1
            crc_desc += _crc(description)
        if token is not None:
            n_token += 1
            crc_token += _crc(token)
        crc_created += _crc(created_at.strftime('%Y-%m-%d %H:%M:%S.%f'))
        active += 1 if is_active else 0
        if valid_from is not None:
            n_days += 1
            s_days += (valid_from - _DAY0).days
        if ratio is not None:
            n_ratio += 1
            s_ratio += ratio
    return [n, s_id, s_counter, s_amount, crc_name, n_desc, crc_desc, n_token, crc_token, crc_created, active,
            n_days, s_days, n_ratio, s_ratio]


def normalise(values):
    """Aggregates as comparable Python numbers (the server sends NULL for sums of nothing)."""
    out = []
    for i, v in enumerate(values):
        if v is None:
            v = 0
        if CHECKSUM_FIELDS[i] == 'sum(ratio)':
            out.append(float(v))
        elif CHECKSUM_FIELDS[i] == 'sum(amount)':
            out.append(Decimal(v))
        else:
            out.append(int(v))
    return out


def differences(expected, actual):
    """Names of the checksum fields that differ."""
    bad = []
    for name, e, a in zip(CHECKSUM_FIELDS, normalise(expected), normalise(actual)):
        if name == 'sum(ratio)':
            if abs(e - a) > 1e-9 * max(1.0, abs(e)):
                bad.append(name)
        elif e != a:
            bad.append(name)
    return bad
