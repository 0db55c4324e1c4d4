"""The loader (load_rows.py) against the T-SQL path: rows it puts straight into storage must be the rows an
INSERT through a client stores, and the catalog its scripts build the one the same batches build.

Run: python3 -m unittest discover -s tools/mssql-standin/tests -v"""

import contextlib
import datetime as dt
import io
import importlib.util
import os
import sqlite3
import sys
import unittest
import uuid
from decimal import Decimal

from test_standin import StandinTestBase

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import load_rows  # noqa: E402
from local_session import split_batches  # noqa: E402
from standin_errors import SqlError  # noqa: E402
from standin_types import parse_type_text  # noqa: E402
from storage_values import assigned, column_encoder  # noqa: E402
from table_loader import TableLoader, LoadError  # noqa: E402

SAMPLE_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HERE))), 'samples', 'sales')
PLUS_0530 = dt.timezone(dt.timedelta(hours=5, minutes=30))
BLOB = bytes(range(256)) * 40

# (declared type, value given to the loader, the same value written in T-SQL); the fractions, code page and
# lengths are chosen so that each value is rounded, padded, cut to the code page or converted on its way in.
EQUIVALENCE_CASES = [
    ('int', -2147483648, '-2147483648'),
    ('bigint', 9007199254740993, '9007199254740993'),
    ('smallint', -32768, '-32768'),
    ('tinyint', 255, '255'),
    ('bit', True, '1'),
    ('bit', False, '0'),
    ('decimal(18,2)', Decimal('1234567890123456.785'), '1234567890123456.785'),
    ('decimal(18,2)', 42, '42'),
    ('decimal(18,2)', 0.1, '1e-1'),
    ('numeric(10,3)', Decimal('-0.0005'), '-0.0005'),
    ('decimal(38,10)', Decimal('1234567890123456789012345678.1234567891'), '1234567890123456789012345678.1234567891'),
    ('int', Decimal('12.7'), '12.7'),
    ('money', Decimal('922337203685477.5807'), '922337203685477.5807'),
    ('money', Decimal('1.23456'), '1.23456'),
    ('smallmoney', Decimal('-214748.3648'), '-214748.3648'),
    ('float', -1250.0, '-1.25e3'),
    ('float', 0.1, '1e-1'),
    ('real', 0.1, '1e-1'),
    ('date', dt.date(2020, 3, 5), "'2020-03-05'"),
    ('date', dt.datetime(2020, 3, 5, 23, 59, 59), "'2020-03-05 23:59:59'"),
    ('time(3)', dt.time(14, 7, 9, 123456), "'14:07:09.123456'"),
    ('time(3)', dt.time(23, 59, 59, 999900), "'23:59:59.9999'"),
    ('datetime', dt.datetime(2020, 3, 5, 14, 7, 9, 123456), "'2020-03-05 14:07:09.123456'"),
    ('datetime', dt.datetime(2020, 3, 5, 23, 59, 59, 998765), "'2020-03-05 23:59:59.998765'"),
    ('smalldatetime', dt.datetime(2020, 3, 5, 14, 7, 40), "'2020-03-05 14:07:40'"),
    ('datetime2(3)', dt.datetime(2020, 3, 5, 14, 7, 9, 999600), "'2020-03-05 14:07:09.9996'"),
    ('datetime2', dt.datetime(1, 1, 1, 0, 0, 0, 1), "'0001-01-01 00:00:00.000001'"),
    ('datetime2(0)', '2020-03-05T14:07:09', "N'2020-03-05T14:07:09'"),
    ('datetimeoffset', dt.datetime(2020, 3, 5, 14, 7, 9, 123456, PLUS_0530), "'2020-03-05 14:07:09.123456 +05:30'"),
    ('datetimeoffset(3)', dt.datetime(2020, 3, 5, 14, 7, 9, 123456), "'2020-03-05 14:07:09.123456'"),
    ('datetime2(3)', dt.datetime(2020, 3, 5, 14, 7, 9, 123456, PLUS_0530), "'2020-03-05 14:07:09.123456 +05:30'"),
    ('char(5)', 'ab', "'ab'"),
    ('varchar(10)', 'café', "'café'"),
    ('varchar(20)', 'Привет', "N'Привет'"),
    ('nchar(4)', 'é', "N'é'"),
    ('nvarchar(20)', 'Жé中😀 "q"', "N'Жé中😀 \"q\"'"),
    ('nvarchar(2)', '😀', "N'😀'"),
    ('varchar(max)', "it's\r\nmulti-line", "'it''s\r\nmulti-line'"),
    ('nvarchar(max)', 'x' * 5000 + '😀', "N'" + 'x' * 5000 + "😀'"),
    ('text', 'old "text"', "'old \"text\"'"),
    ('ntext', 'älter 日本\nالعربية', "N'älter 日本\nالعربية'"),
    ('binary(4)', b'\x0a\xff', '0x0AFF'),
    ('varbinary(10)', b'\x00\x01', '0x0001'),
    ('varbinary(max)', BLOB, '0x' + BLOB.hex()),
    ('uniqueidentifier', uuid.UUID('6f9619ff-8b86-d011-b42d-00c04fc964ff'), "'6F9619FF-8B86-D011-B42D-00C04FC964FF'"),
    ('uniqueidentifier', '{6f9619ff-8b86-d011-b42d-00c04fc964ff}', "N'{6f9619ff-8b86-d011-b42d-00c04fc964ff}'"),
]

# (declared type, value, the same value in T-SQL, the error number INSERT gives)
REFUSED_CASES = [
    ('tinyint', 256, '256', 8115),
    ('decimal(5,2)', Decimal('1234.5'), '1234.5', 8115),
    ('smallmoney', Decimal('214748.3648'), '214748.3648', 8115),
    ('nvarchar(3)', 'abcd', "N'abcd'", 2628),
    ('nvarchar(1)', '😀', "N'😀'", 2628),
    ('varchar(2)', 'abc', "'abc'", 2628),
    ('varbinary(2)', b'abc', '0x616263', 2628),
    ('date', 'not a date', "N'not a date'", 241),
    ('datetime', dt.date(1700, 1, 1), "'1700-01-01'", 242),
    ('uniqueidentifier', 'xyz', "N'xyz'", 8169),
    ('int NOT NULL', None, 'NULL', 515),
]


def table_ddl(types):
    cols = ', '.join('c%d %s%s' % (i, t, '' if 'NULL' in t else ' NULL') for i, t in enumerate(types))
    return 'CREATE TABLE dbo.equiv (id int IDENTITY(1,1) NOT NULL CONSTRAINT PK_equiv PRIMARY KEY, %s)' % cols


class EncoderTest(unittest.TestCase):
    """The short paths of column_encoder give what the general assignment gives, errors included."""

    def test_short_paths_agree_with_the_assignment(self):
        types = ['int', 'tinyint', 'bit', 'float', 'real', 'decimal(18,2)', 'money', 'nvarchar(3)', 'nvarchar(2)',
                 'nvarchar(max)', 'varchar(3)', 'varchar(max)', 'text', 'ntext', 'nchar(3)', 'char(3)',
                 'varbinary(2)', 'varbinary(max)', 'binary(2)', 'date', 'time(3)', 'datetime', 'smalldatetime',
                 'datetime2(3)', 'datetimeoffset(3)', 'uniqueidentifier']
        values = [None, 0, 1, 255, 256, -1, True, False, 0.1, -1.5, 1e5, Decimal('1.005'), Decimal('-0.5'), '', 'ab',
                  'abc', 'abcd', 'é', 'éé', 'Жx', '中文字', '😀', '😀😀', 'a😀', '2020-03-05', b'', b'\x01', b'\x01\x02\x03',
                  dt.date(2020, 3, 5), dt.datetime(2020, 3, 5, 23, 59, 59, 999999),
                  dt.datetime(2020, 3, 5, 1, 2, 3, 4567, PLUS_0530), dt.time(1, 2, 3, 999999),
                  uuid.UUID(int=12345)]
        for written in types:
            t = parse_type_text(written)
            encode = column_encoder(t, ('db.dbo.t', 'c'))
            for v in values:
                with self.subTest(type=written, value=v):
                    self.assertEqual(outcome(lambda: encode(v)), outcome(lambda: assigned(v, t, ('db.dbo.t', 'c'))))


def outcome(fn):
    """(value, its Python type) or the server error number."""
    try:
        v = fn()
    except SqlError as e:
        return ('error', e.number)
    return (v, type(v))


class LoaderTestBase(StandinTestBase):
    def data_file(self, database):
        return os.path.join(self.server.dir, database + '.mdf.sqlite')

    def stored_rows(self, database, table):
        """Every row of a table as kept in SQLite, each value with its Python type."""
        conn = sqlite3.connect('file:%s?mode=ro' % self.data_file(database), uri=True)
        try:
            rows = conn.execute('SELECT * FROM "%s"' % table).fetchall()
        finally:
            conn.close()
        return sorted(([(v, type(v)) for v in row] for row in rows), key=repr)

    def load(self, database, script, tables):
        session = load_rows.open_database(self.server.dir, database, 'replace')
        try:
            session.run_script(script)
            return load_rows.load_tables(session, tables)
        finally:
            session.close()

    def catalog(self, database):
        """Catalog rows that name no object id: columns, keys, indexes and defaults as clients see them."""
        queries = [
            'select o.name, c.name, c.column_id, c.system_type_id, c.max_length, c.precision, c.scale, '
            'c.is_nullable, c.is_identity, c.collation_name from sys.columns c join sys.objects o '
            'on o.object_id = c.object_id where o.type in (\'U\', \'V\') order by 1, 3',
            'select TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, '
            'CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE, DATETIME_PRECISION '
            'from INFORMATION_SCHEMA.COLUMNS order by 1, 2, 4',
            'select o.name, i.name, i.index_id, i.type_desc, i.is_unique, i.is_primary_key, i.is_unique_constraint '
            'from sys.indexes i join sys.objects o on o.object_id = i.object_id order by 1, 3',
            'select o.name, i.index_id, ic.key_ordinal, c.name, ic.is_descending_key from sys.index_columns ic '
            'join sys.objects o on o.object_id = ic.object_id join sys.indexes i on i.object_id = ic.object_id '
            'and i.index_id = ic.index_id join sys.columns c on c.object_id = ic.object_id '
            'and c.column_id = ic.column_id order by 1, 2, 3',
            'select name, definition from sys.default_constraints order by 1',
            'select TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE from INFORMATION_SCHEMA.TABLES order by 1, 2',
            'select s.name, count(*) from sys.schemas s join sys.objects o on o.schema_id = s.schema_id '
            'group by s.name order by 1',
        ]
        return [self.rows(sql, database) for sql in queries]


class LoaderEquivalenceTest(LoaderTestBase):
    def test_loaded_rows_and_catalog_are_those_of_insert(self):
        types = [c[0] for c in EQUIVALENCE_CASES]
        ddl = table_ddl(types)
        cols = ', '.join('c%d' % i for i in range(len(types)))
        self.exec_ok('create database eq_tds')
        self.exec_ok(ddl, 'insert into equiv (%s) values (%s)' % (cols, ', '.join(c[2] for c in EQUIVALENCE_CASES)),
                     'insert into equiv (c0) values (NULL)', database='eq_tds')
        names = ['c%d' % i for i in range(len(types))]
        counts = self.load('eq_loaded', ddl, [('equiv', names, [[c[1] for c in EQUIVALENCE_CASES],
                                                                 [None] * len(types)])])
        self.assertEqual(counts, {'equiv': 2})

        stored = self.stored_rows('eq_tds', 'dbo.equiv')
        self.assertEqual(len(stored), 2)
        self.assertNotIn(None, [v for v, _ in stored[0]])
        loaded = self.stored_rows('eq_loaded', 'dbo.equiv')
        for i, case in enumerate(EQUIVALENCE_CASES):
            with self.subTest(type=case[0], value=case[1]):
                self.assertEqual(loaded[0][i + 1], stored[0][i + 1])
        self.assertEqual(loaded, stored)
        select = 'select * from equiv order by id'
        self.assertEqual(self.rows(select, 'eq_loaded'), self.rows(select, 'eq_tds'))
        self.assertEqual(self.catalog('eq_loaded'), self.catalog('eq_tds'))

    def test_identity_goes_on_after_loaded_rows(self):
        # (rows given their identity by the loader, identity values the rows bring, what runs before the next
        # insert, the next identity); a deleted last row leaves its value used, as in SQL Server
        cases = [(3, None, '', '4'), (0, [5, 2], '', '6'), (2, [10], '', '13'),
                 (3, None, 'delete from numbered where id = 3;', '4')]
        for generated, explicit, before, expected in cases:
            with self.subTest(generated=generated, explicit=explicit, before=before):
                script = 'CREATE TABLE dbo.numbered (id int IDENTITY(1,1) PRIMARY KEY, v int NULL)'
                tables = []
                if explicit:
                    tables.append(('numbered', ['id', 'v'], [(i, 0) for i in explicit]))
                tables.append(('numbered', ['v'], [(1,)] * generated))
                self.load('ident', script, tables)
                self.assertEqual(self.rows(before + 'insert into numbered (v) values (2); select scope_identity()',
                                           'ident'),
                                 [[expected]])

    def test_values_insert_refuses_are_refused_with_its_error(self):
        for written, value, literal, number in REFUSED_CASES:
            with self.subTest(type=written, value=value):
                ddl = table_ddl(['int NULL', written])
                self.exec_ok('drop database if exists refused_tds', 'create database refused_tds')
                entries = self.odbc(['exec ' + ddl, 'exec insert into equiv (c0, c1) values (1, %s)' % literal],
                                    'refused_tds')
                self.assertEqual([e[1] for e in entries[2]['errors']], [number])
                with self.assertRaises(LoadError) as raised:
                    self.load('refused', ddl, [('equiv', ['c0', 'c1'], [(1, value)])])
                self.assertEqual(raised.exception.error.number, number)
                self.assertEqual(self.stored_rows('refused', 'dbo.equiv'), [])


class SampleDatabaseTest(LoaderTestBase):
    @staticmethod
    def sample_tables():
        spec = importlib.util.spec_from_file_location('sample_rows', os.path.join(SAMPLE_DIR, 'rows.py'))
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        return list(module.tables())

    def test_sample_loads_the_same_rows_on_every_run_and_serves_them(self):
        self.assertEqual(load_rows.main(['--data-dir', self.server.dir, '--database', 'sample',
                                         '--script', os.path.join(SAMPLE_DIR, 'schema.sql'),
                                         '--rows', os.path.join(SAMPLE_DIR, 'rows.py')]), 0)
        tables = self.sample_tables()
        self.assertEqual(tables, self.sample_tables())
        for name, _, rows in tables:
            with self.subTest(table=name):
                self.assertEqual(self.rows('select count(*) from %s' % name, 'sample'), [[str(len(rows))]])
        self.assertEqual(self.rows('select count(*) from dbo.order_summary', 'sample'),
                         self.rows('select count(*) from dbo.orders', 'sample'))
        self.assertEqual(self.rows('select sum(line_count) from dbo.order_summary', 'sample'),
                         self.rows('select count(*) from dbo.order_lines', 'sample'))

    def test_sample_rows_are_those_of_insert(self):
        # the first rows of every table, inserted as T-SQL literals, against the same rows loaded
        with open(os.path.join(SAMPLE_DIR, 'schema.sql'), encoding='utf-8') as f:
            script = f.read()
        tables = [(name, cols, rows[:60]) for name, cols, rows in self.sample_tables()]
        self.load('sample_loaded', script, tables)
        self.exec_ok('create database sample_tds')
        batches = split_batches(script)
        for name, cols, rows in tables:
            batches.append('insert into %s (%s) values %s' % (name, ', '.join(cols), ', '.join(
                '(%s)' % ', '.join(tsql_literal(v) for v in row) for row in rows)))
        self.exec_ok(*batches, database='sample_tds')
        for name, _, _ in tables:
            with self.subTest(table=name):
                self.assertEqual(self.stored_rows('sample_loaded', name), self.stored_rows('sample_tds', name))
        self.assertEqual(self.catalog('sample_loaded'), self.catalog('sample_tds'))

    def test_a_failing_load_names_its_batch_and_leaves_nothing(self):
        script = 'CREATE TABLE dbo.a (id int PRIMARY KEY)\nGO\nCREATE TABLE [dbo].[a] (id int)\nGO\n'
        path = os.path.join(self.tmp, 'failing.sql')
        with open(path, 'w') as f:
            f.write(script)
        messages = io.StringIO()
        with contextlib.redirect_stderr(messages):
            status = load_rows.main(['--data-dir', self.server.dir, '--database', 'failing', '--script', path])
        self.assertEqual(status, 1)
        self.assertIn('Msg 2714', messages.getvalue())
        self.assertIn('(batch 2)', messages.getvalue())
        self.assertFalse(os.path.exists(self.data_file('failing')))

        with self.assertRaises(LoadError) as duplicate:
            self.load('failing', split_batches(script)[0], [('[dbo].[a]', ['id'], [(1,), (2,), (1,)])])
        self.assertEqual(duplicate.exception.error.number, 2627)
        self.assertEqual(self.stored_rows('failing', 'dbo.a'), [])


def tsql_literal(v):
    """v written in T-SQL so that INSERT converts it as the loader does."""
    if v is None:
        return 'NULL'
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, int):
        return str(v)
    if isinstance(v, Decimal):
        return format(v, 'f')
    if isinstance(v, float):
        return repr(v) if 'e' in repr(v) else repr(v) + 'e0'
    if isinstance(v, bytes):
        return '0x' + v.hex()
    if isinstance(v, dt.datetime):
        return "'%s'" % v.isoformat(' ')
    if isinstance(v, (dt.date, dt.time)):
        return "'%s'" % v.isoformat()
    return "N'%s'" % str(v).replace("'", "''")


if __name__ == '__main__':
    unittest.main()
