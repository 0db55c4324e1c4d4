"""Self-test of the SQL Server stand-in through the real FreeTDS tools and an ODBC client.

Run: python3 -m unittest discover -s tools/mssql-standin/tests -v
Needs gcc, unixodbc-dev, tdsodbc and freetds-bin. A server that cannot start fails the tests."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
STANDIN = os.path.join(os.path.dirname(HERE), 'mssql_standin.py')
USER = 'tester'
PASSWORD = 'S3cret!pw'


class StandinServer:
    """Starts mssql_standin.py on a free port in a scratch data directory."""

    def __init__(self, *extra):
        self.dir = tempfile.mkdtemp(prefix='standin-data-')
        self.proc = subprocess.Popen(
            [sys.executable, STANDIN, '--host', '127.0.0.1', '--port', '0', '--data-dir', self.dir,
             '--user', USER, '--password', PASSWORD] + list(extra),
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith('LISTENING '):
            err = self.proc.stderr.read() if self.proc.poll() is not None else ''
            self.stop()
            raise RuntimeError('stand-in did not start: %r %s' % (line, err))
        self.port = int(line.split()[1])

    def conn_str(self, database='master', user=USER, password=PASSWORD):
        return ('Driver=FreeTDS;Server=127.0.0.1;Port=%d;UID=%s;PWD=%s;Database=%s;TDS_Version=7.4;'
                'ClientCharset=UTF-8' % (self.port, user, password, database))

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def escape(command):
    return command.replace('\\', '\\\\').replace('\r', '\\r').replace('\n', '\\n')


def parse_output(text):
    """Splits the ODBC client's output into one entry per command: dicts with results and errors."""
    entries = []
    cur = {'results': [], 'errors': [], 'infos': []}
    res = None
    for line in text.split('\n'):
        if not line:
            continue
        kind, _, rest = line.partition(' ')
        if kind == 'COL':
            if res is None:
                res = {'cols': [], 'rows': []}
            name, typ, size, digits, nullable, autounique = rest.rsplit('|', 5)
            res['cols'].append((name, int(typ), int(size), int(digits)))
            res.setdefault('flags', []).append((int(nullable), int(autounique)))
        elif kind == 'ROW':
            if res is None:
                res = {'cols': [], 'rows': []}
            res['rows'].append(split_row(rest))
        elif kind == 'ROWCOUNT':
            res = {'rowcount': int(rest)}
        elif kind == 'END':
            cur['results'].append(res)
            res = None
        elif kind == 'ERR':
            state, native, msg = rest.split('|', 2)
            cur['errors'].append((state, int(native), msg))
        elif kind == 'INFO':
            cur['infos'].append(rest)
        elif kind in ('DONE', 'OK'):
            cur['status'] = kind
            entries.append(cur)
            cur = {'results': [], 'errors': [], 'infos': []}
        elif kind == 'BENCH':
            rows, secs, nbytes = rest.split()
            cur['bench'] = (int(rows), float(secs))
            entries.append(cur)
            cur = {'results': [], 'errors': [], 'infos': []}
    if cur['errors'] or cur['results']:
        entries.append(cur)
    return entries


def split_row(text):
    vals = []
    buf = []
    i = 0
    is_null = False
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'N':
                is_null = True
            else:
                buf.append({'n': '\n', 'r': '\r'}.get(n, n))
            i += 2
            continue
        if c == '|':
            vals.append(None if is_null else ''.join(buf))
            buf = []
            is_null = False
        else:
            buf.append(c)
        i += 1
    vals.append(None if is_null else ''.join(buf))
    return vals


class StandinTestBase(unittest.TestCase):
    server = None

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='standin-test-')
        cls.client = os.path.join(cls.tmp, 'odbc_client')
        subprocess.run(['gcc', '-Wall', '-Wextra', '-Werror', '-O2', '-o', cls.client,
                        os.path.join(HERE, 'odbc_client.c'), '-lodbc'], check=True)
        cls.server = StandinServer()

    @classmethod
    def tearDownClass(cls):
        if cls.server is not None:
            cls.server.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def odbc(self, commands, database='master', server=None, user=USER, password=PASSWORD, timeout=600):
        srv = server or self.server
        script = 'connect %s\n' % srv.conn_str(database, user, password) + '\n'.join(escape(c) for c in commands) + '\n'
        p = subprocess.run([self.client], input=script, capture_output=True, text=True, timeout=timeout)
        self.assertEqual(p.returncode, 0, p.stderr)
        return parse_output(p.stdout)

    def exec_ok(self, *sqls, database='master'):
        entries = self.odbc(['exec ' + s for s in sqls], database)
        for e in entries[1:]:
            self.assertEqual(e['errors'], [], e)
        return entries[1:]

    def rows(self, sql, database='master'):
        e = self.exec_ok(sql, database=database)[0]
        return [r for r in e['results'] if r and 'rows' in r][0]['rows']


class LoginTest(StandinTestBase):
    def test_login_succeeds_with_the_configured_account(self):
        entries = self.odbc(['exec select 1'])
        self.assertEqual(entries[0]['status'], 'OK')

    def test_wrong_password_is_refused_with_18456(self):
        entries = self.odbc([], password='wrong')
        self.assertIn((18456, "Login failed for user '%s'." % USER),
                      [(n, m.split(']')[-1]) for _, n, m in entries[0]['errors']])

    def test_unknown_database_is_refused_with_4060(self):
        entries = self.odbc([], database='nosuchdb')
        numbers = [n for _, n, _ in entries[0]['errors']]
        self.assertIn(4060, numbers)

    def test_tsql_logs_in_and_reports_login_failure(self):
        ok = subprocess.run(['tsql', '-H', '127.0.0.1', '-p', str(self.server.port), '-U', USER, '-P', PASSWORD],
                            input='select 40 + 2 as answer\ngo\nexit\n', capture_output=True, text=True,
                            timeout=30)
        self.assertIn('42', ok.stdout)
        bad = subprocess.run(['tsql', '-H', '127.0.0.1', '-p', str(self.server.port), '-U', USER, '-P', 'nope'],
                             input='exit\n', capture_output=True, text=True, timeout=30)
        self.assertIn("Login failed for user '%s'" % USER, bad.stdout + bad.stderr)


# (declared type, literal inserted, text the ODBC client reads back)
TYPE_CASES = [
    ('int', '-2147483648', '-2147483648'),
    ('bigint', '9007199254740993', '9007199254740993'),
    ('smallint', '-32768', '-32768'),
    ('tinyint', '255', '255'),
    ('bit', '1', '1'),
    ('decimal(38,10)', '1234567890123456789012345678.1234567891', '1234567890123456789012345678.1234567891'),
    ('numeric(5,2)', '-123.456', '-123.46'),
    ('money', '922337203685477.5807', '922337203685477.5807'),
    ('smallmoney', '-214748.3648', '-214748.3648'),
    ('float', '-1.25e3', '-1250'),
    ('real', '0.5', '0.5'),
    ('date', "'2020-03-05'", '2020-03-05'),
    ('time(3)', "'14:07:09.123'", '14:07:09.123'),
    ('datetime', "'2020-03-05 14:07:09.123'", '2020-03-05 14:07:09.123'),
    ('smalldatetime', "'2020-03-05 14:07:40'", '2020-03-05 14:08:00'),
    ('datetime2(7)', "'2020-03-05 14:07:09.1234567'", '2020-03-05 14:07:09.1234567'),
    ('datetime2(0)', "'2020-03-05 14:07:09'", '2020-03-05 14:07:09'),
    ('datetimeoffset(3)', "'2020-03-05 14:07:09.123 +02:00'", '2020-03-05 14:07:09.123 +02:00'),
    ('char(5)', "'ab'", 'ab   '),
    ('varchar(10)', "'caf\u00e9'", 'caf\u00e9'),
    ('nchar(3)', "N'\u00e9'", '\u00e9  '),
    ('nvarchar(20)', "N'\u0416\u00e9\u4e2d'", '\u0416\u00e9\u4e2d'),
    ('varchar(max)', "'long text'", 'long text'),
    ('nvarchar(max)', "N'\u00fcber'", '\u00fcber'),
    ('text', "'old text'", 'old text'),
    ('ntext', "N'\u00e4lt'", '\u00e4lt'),
    ('binary(4)', '0x0AFF', '0aff0000'),
    ('varbinary(10)', '0x0AFF', '0aff'),
    ('varbinary(max)', '0x00010203', '00010203'),
    ('image', '0xCAFE', 'cafe'),
    ('uniqueidentifier', "'6F9619FF-8B86-D011-B42D-00C04FC964FF'", '6F9619FF-8B86-D011-B42D-00C04FC964FF'),
]


class TypeTest(StandinTestBase):
    def test_every_type_round_trips_as_result_and_null(self):
        cols = ', '.join('c%d %s NULL' % (i, t) for i, (t, _, _) in enumerate(TYPE_CASES))
        vals = ', '.join(v for _, v, _ in TYPE_CASES)
        self.exec_ok('create table types_lit (id int primary key, %s)' % cols,
                     'insert into types_lit values (1, %s)' % vals,
                     'insert into types_lit (id) values (2)')
        rows = self.rows('select * from types_lit order by id')
        for i, (t, _, expected) in enumerate(TYPE_CASES):
            with self.subTest(type=t):
                self.assertEqual(rows[0][i + 1], expected)
                self.assertIsNone(rows[1][i + 1])

    def test_every_type_round_trips_as_rpc_parameter(self):
        # (declared type, ODBC SQL type, column size, digits, value bound as text, expected read back)
        cases = [
            ('int', 4, 0, 0, '-42', '-42'),
            ('bigint', -5, 0, 0, '9007199254740993', '9007199254740993'),
            ('smallint', 5, 0, 0, '-300', '-300'),
            ('tinyint', -6, 0, 0, '200', '200'),
            ('bit', -7, 0, 0, '1', '1'),
            ('decimal(38,10)', 3, 38, 10, '-1234567890123456789012345678.0123456789',
             '-1234567890123456789012345678.0123456789'),
            ('money', 3, 19, 4, '12.3456', '12.3456'),
            ('float', 8, 0, 0, '2.5', '2.5'),
            ('real', 7, 0, 0, '0.25', '0.25'),
            ('date', 91, 10, 0, '2021-12-31', '2021-12-31'),
            ('time(7)', 92, 16, 7, '23:59:58', '23:59:58.0000000'),
            ('datetime', 93, 23, 3, '2020-03-05 14:07:09.123', '2020-03-05 14:07:09.123'),
            ('datetime2(7)', 93, 27, 7, '2020-03-05 14:07:09.1234567', '2020-03-05 14:07:09.1234567'),
            ('nvarchar(50)', -9, 50, 0, 'Gr\u00fc\u00dfe \u4e16\u754c', 'Gr\u00fc\u00dfe \u4e16\u754c'),
            ('varchar(50)', 12, 50, 0, 'plain', 'plain'),
            ('varbinary(20)', -3, 20, 0, 'HEX:00FF7F', '00ff7f'),
            ('uniqueidentifier', -11, 36, 0, '6F9619FF-8B86-D011-B42D-00C04FC964FF',
             '6F9619FF-8B86-D011-B42D-00C04FC964FF'),
        ]
        cols = ', '.join('c%d %s NULL' % (i, c[0]) for i, c in enumerate(cases))
        marks = ', '.join('?' for _ in cases)
        cmds = ['exec create table types_par (%s)' % cols,
                'prepare insert into types_par values (%s)' % marks]
        for i, (_, sqltype, size, digits, value, _) in enumerate(cases):
            cmds.append('bind %d %d %d %d %s' % (i + 1, sqltype, size, digits, value))
        cmds.append('execute')
        for i, (_, sqltype, size, digits, _, _) in enumerate(cases):
            cmds.append('bind %d %d %d %d NULL' % (i + 1, sqltype, size, digits))
        cmds.append('execute')
        cmds.append('exec select * from types_par')
        entries = self.odbc(cmds)
        for e in entries[1:]:
            self.assertEqual(e['errors'], [])
        self.assertEqual(entries[-3]['results'][0]['rowcount'], 1)
        rows = entries[-1]['results'][0]['rows']
        by_null = sorted(rows, key=lambda r: r[0] is None)
        for i, c in enumerate(cases):
            with self.subTest(type=c[0]):
                self.assertEqual(by_null[0][i], c[5])
                self.assertIsNone(by_null[1][i])

    def test_prepared_statement_is_described_before_execution_and_reused(self):
        self.exec_ok("create table prep (id int, name nvarchar(30))", "insert into prep values (1, N'one'), (2, N'two')")
        entries = self.odbc(['prepare select name, id from prep where id = ?', 'bind 1 4 0 0 2', 'describe',
                             'execute', 'bind 1 4 0 0 1', 'execute'])
        for e in entries:
            self.assertEqual(e['errors'], [])
        self.assertEqual(entries[-1]['results'][0]['rows'], [['one', '1']])
        self.assertEqual(entries[-2]['results'][0]['rows'], [['two', '2']])

    def test_large_unicode_and_binary_values_travel_whole(self):
        text_unit = '\u00e9\u4e2d\u0416abc'
        text = text_unit * 20000
        blob_hex = ''.join('%02X' % (i % 256) for i in range(30000))
        entries = self.odbc([
            'exec create table lobs (id int, t nvarchar(max), b varbinary(max))',
            'prepare insert into lobs values (1, ?, ?)',
            'bind 1 -10 0 0 REPEAT:20000:' + text_unit,
            'bind 2 -4 0 0 HEX:' + blob_hex,
            'execute',
            'chunk 1000',
            'exec select t, b, len(t), datalength(b) from lobs',
        ])
        for e in entries[1:]:
            self.assertEqual(e['errors'], [])
        row = entries[-1]['results'][0]['rows'][0]
        self.assertEqual(len(text), 120000)
        self.assertEqual(row[0], text)
        self.assertEqual(row[1], blob_hex.lower())
        self.assertEqual(row[2:], ['120000', '30000'])

    def test_years_below_1000_are_kept(self):
        # (declared type, literal, value read through ODBC date/timestamp structures, year())
        cases = [
            ('date', "'0001-01-01'", '0001-01-01 00:00:00.000000000', '1'),
            ('date', "'0050-06-15'", '0050-06-15 00:00:00.000000000', '50'),
            ('date', "'0999-12-31'", '0999-12-31 00:00:00.000000000', '999'),
            ('datetime2(3)', "'0001-01-01 10:20:30.456'", '0001-01-01 10:20:30.456000000', '1'),
            ('datetime2(0)', "'0099-02-28T23:59:59'", '0099-02-28 23:59:59.000000000', '99'),
        ]
        cols = ', '.join('c%d %s' % (i, c[0]) for i, c in enumerate(cases))
        self.exec_ok('create table early_years (%s)' % cols,
                     'insert into early_years values (%s)' % ', '.join(c[1] for c in cases),
                     "create table early_offset (v datetimeoffset(0))",
                     "insert into early_offset values ('0001-01-01 10:00:00 +00:00')")
        entries = self.odbc(['dates on', 'exec select * from early_years',
                             'exec select %s from early_years' % ', '.join('year(c%d)' % i for i in range(len(cases)))])
        self.assertEqual(entries[1]['errors'], [])
        for i, (typ, literal, expected, year) in enumerate(cases):
            with self.subTest(type=typ, literal=literal):
                self.assertEqual(entries[1]['results'][0]['rows'][0][i], expected)
                self.assertEqual(entries[2]['results'][0]['rows'][0][i], year)
        self.assertEqual(self.rows('select year(v), convert(varchar(40), v, 121) from early_offset'),
                         [['1', '0001-01-01 10:00:00 +00:00']])

    def test_national_text_is_measured_in_utf16_code_units(self):
        face = '\U0001F600'
        self.exec_ok('create table nat (id int primary key, v nvarchar(4), f nchar(4), a nvarchar(10))',
                     "insert into nat values (1, N'%s', N'%s', 'x')" % (face * 2, face),
                     "insert into nat (id, a) values (2, '\u0416\u00e9\u20ac')")
        # (expression over row 1, expected text)
        cases = [
            ('v', face * 2), ('f', face + '  '), ('len(v)', '4'), ('datalength(v)', '8'), ('len(f)', '2'),
            ('datalength(f)', '8'), ("len(N'%s')" % face, '2'), ("datalength(N'%s')" % face, '4'),
            ("'\u0416\u00e9\u20ac'", '?\u00e9\u20ac'), ('(select a from nat where id = 2)', '?\u00e9\u20ac'),
        ]
        row = self.rows('select %s from nat where id = 1' % ', '.join(c[0] for c in cases))[0]
        for (expr, expected), got in zip(cases, row):
            with self.subTest(expr=expr):
                self.assertEqual(got, expected)
        # (value too long for nvarchar(4) in UTF-16 code units, truncated value in the message)
        for value, kept in [(face * 3, face * 2), (face * 2 + 'a', face * 2), ('abcd' + face, 'abcd')]:
            with self.subTest(value=value):
                e = self.odbc(["exec insert into nat (id, v) values (3, N'%s')" % value])[1]
                self.assertEqual([n for _, n, _ in e['errors']], [2628])
                self.assertTrue(e['errors'][0][2].endswith(
                    "String or binary data would be truncated in table 'master.dbo.nat', column 'v'. "
                    "Truncated value: '%s'." % kept), e['errors'][0][2])

    def test_expressions_have_sql_server_types(self):
        e = self.exec_ok("select count(1) as c, getdate() as g, N'x' as n, 'x' as v, 1.50 as d, "
                         "cast(1 as bigint) as b, @@version as ver")[0]
        types = {name: typ for name, typ, _, _ in e['results'][0]['cols']}
        self.assertEqual(types, {'c': 4, 'g': 93, 'n': -9, 'v': 12, 'd': 2, 'b': -5, 'ver': -9})


class SqlTest(StandinTestBase):
    def test_top_where_order_and_subquery_count(self):
        self.exec_ok('create table nums (n int primary key, label varchar(10))',
                     "insert into nums values (1,'a'),(2,'b'),(3,'c'),(4,'d')")
        self.assertEqual(self.rows('select top 2 n from nums order by n desc'), [['4'], ['3']])
        self.assertEqual(self.rows('select top (1) label from nums where n > 1 order by n'), [['b']])
        self.assertEqual(self.rows('select count(1) from (select * from nums where n % 2 = 0) t'), [['2']])
        self.assertEqual(self.rows('select count(1) from (select top 3 n from nums order by n desc) t'), [['3']])
        self.assertEqual(self.rows('select n from (select n from nums order by n offset 2 rows) t order by n'),
                         [['3'], ['4']])
        e = self.exec_ok('select * from nums where 1=0')[0]
        self.assertEqual([c[0] for c in e['results'][0]['cols']], ['n', 'label'])
        self.assertEqual(e['results'][0]['rows'], [])

    def test_result_columns_report_nullability_and_identity(self):
        self.exec_ok('create table meta_t (id int identity primary key, a int not null, b nvarchar(10) null, c int)',
                     "insert into meta_t (a, b) values (1, N'x')",
                     'create view meta_v as select id, a, b from meta_t')
        # (query, [(nullable, auto-unique)] per column as SQLDescribeCol and SQLColAttribute report them)
        cases = [
            ('select * from meta_t', [(0, 1), (0, 0), (1, 0), (1, 0)]),
            ("select t.a, 7 as seven, isnull(t.b, N'-') as nb, u.a as ua, t.a + 1 as a1 from meta_t t "
             'left join meta_t u on u.id = t.id + 1', [(0, 0), (0, 0), (0, 0), (1, 0), (1, 0)]),
            ('select u.id from meta_t t right join meta_t u on u.id = t.id', [(0, 1)]),
            ('select x.id, x.b from (select id, b from meta_t) x', [(0, 1), (1, 0)]),
            ('with w as (select id, a from meta_t) select * from w', [(0, 1), (0, 0)]),
            ('select a from meta_t union all select c from meta_t', [(1, 0)]),
            ('select a, count(*) as n from meta_t group by a', [(0, 0), (1, 0)]),
        ]
        entries = self.odbc(['exec ' + sql for sql, _ in cases] +
                            ['prepare select id, b from meta_t where id = ?', 'describe',
                             'exec select * from meta_v'])
        for (sql, expected), e in zip(cases, entries[1:]):
            with self.subTest(sql=sql):
                self.assertEqual(e['results'][0]['flags'], expected)
        self.assertEqual(entries[-2]['results'][0]['flags'], [(0, 1), (1, 0)])
        self.assertEqual([n for n, _ in entries[-1]['results'][0]['flags']], [0, 0, 1])

    def test_scans_of_a_clustered_primary_key_come_in_key_order(self):
        # (table, rows inserted in this order, column v of SELECT * without ORDER BY)
        cases = [
            ('ord_pk (id int primary key, v varchar(5))', "values (3, 'c'), (1, 'a'), (2, 'b')", ['a', 'b', 'c']),
            ('ord_desc (a int, b int, v int, constraint pk_ord_desc primary key (a, b desc))',
             'values (1, 1, 1), (2, 5, 2), (1, 3, 3)', ['3', '1', '2']),
            ('ord_text (k nvarchar(10) primary key, v int)', "values (N'pear', 1), (N'Apple', 2), (N'fig', 3)",
             ['2', '3', '1']),
            ('ord_ident (id int identity(10, -1) primary key, v int, rv rowversion)', '(v) values (1), (2), (3)',
             ['3', '2', '1']),
            ('ord_heap (id int primary key nonclustered, v int)', 'values (3, 1), (1, 2), (2, 3)', ['1', '2', '3']),
        ]
        for table, rows, order in cases:
            name = table.split()[0]
            with self.subTest(table=name):
                self.exec_ok('create table ' + table, 'insert into %s %s' % (name, rows))
                scan = self.exec_ok('select * from %s' % name)[0]['results'][0]
                v = [c[0] for c in scan['cols']].index('v')
                self.assertEqual([r[v] for r in scan['rows']], order)
                self.assertEqual([r[0] for r in self.rows('select top 2 v from %s' % name)], order[:2])
        self.exec_ok('delete top (1) from ord_pk', 'update top (1) ord_desc set v = 9')
        self.assertEqual(self.rows('select id from ord_pk'), [['2'], ['3']])
        self.assertEqual(self.rows('select a, b, v from ord_desc'), [['1', '3', '9'], ['1', '1', '1'], ['2', '5', '2']])
        self.assertEqual(self.rows("select c.name, ic.is_descending_key from sys.index_columns ic join sys.columns c "
                                   "on c.object_id = ic.object_id and c.column_id = ic.column_id where ic.object_id "
                                   "= object_id('ord_desc') order by ic.key_ordinal"), [['a', '0'], ['b', '1']])

    def test_hostile_names_with_brackets_backtick_and_quote(self):
        name = "we]]ird`na'me"
        self.exec_ok("create table [%s] ([co]]l] int, [sp ace] nvarchar(5))" % name,
                     "insert into [dbo].[%s] ([co]]l], [sp ace]) values (7, N'it''s')" % name)
        e = self.exec_ok('select * from [dbo].[%s]' % name)[0]
        self.assertEqual([c[0] for c in e['results'][0]['cols']], ['co]l', 'sp ace'])
        self.assertEqual(e['results'][0]['rows'], [['7', "it's"]])

    def test_batch_with_variables_and_several_results(self):
        e = self.exec_ok("set nocount on; declare @x int; set @x = 40; declare @s nvarchar(10) = N'a'; "
                         "select @x + 2 as v; select @s + N'b' as s; set nocount off")[0]
        data = [r['rows'] for r in e['results'] if r and 'rows' in r]
        self.assertEqual(data, [[['42']], [['ab']]])

    def test_rows_affected_and_upsert_shape(self):
        self.exec_ok('create table kv (k int primary key, v nvarchar(10))')
        e = self.exec_ok("insert into kv values (1, 'a'), (2, 'b')", "update kv set v = 'z' where k > 0",
                         'delete from kv where k = 1')
        self.assertEqual([x['results'][0]['rowcount'] for x in e], [2, 2, 1])
        upsert = ("if not exists (select 1 from [dbo].[kv] where [k]=2)\r\n\tinsert into [dbo].[kv] ([k],[v]) "
                  "values (2,'n')\r\nelse\r\n\tupdate [dbo].[kv] set [k]=2,[v]='u' where [k]=2")
        self.exec_ok(upsert)
        self.assertEqual(self.rows('select v from kv where k = 2'), [['u']])

    def test_schemas_views_and_other_databases(self):
        self.exec_ok('create database otherdb')
        self.exec_ok('create schema sales', 'create table sales.orders (id int identity(1,1) primary key, '
                     'total decimal(10,2) default 0)', 'insert into sales.orders (total) values (1.5), (2.25)',
                     'create view sales.big_orders as select id, total from sales.orders where total > 2',
                     database='otherdb')
        self.assertEqual(self.rows('select id, total from otherdb.sales.big_orders'), [['2', '2.25']])
        names = [r[0] for r in self.rows('SELECT name AS DATABASENAME FROM master.dbo.sysdatabases')]
        self.assertIn('otherdb', names)
        self.assertEqual(self.rows("select TABLE_TYPE from INFORMATION_SCHEMA.TABLES where TABLE_NAME = "
                                   "'big_orders'", database='otherdb'), [['VIEW']])


class CatalogTest(StandinTestBase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        entries = cls.run_setup(cls)
        cls.setup_errors = [e['errors'] for e in entries[1:] if e['errors']]

    def run_setup(cls):
        ddl = ('create table [dbo].[cat] (\r\n[id] int not null  IDENTITY,\r\n[code] nchar(10),\r\n'
               "[name] nvarchar(MAX) DEFAULT 'abc' ,\r\n[qty] int DEFAULT 0,\r\n[at] datetime DEFAULT getdate(),\r\n"
               '[price] decimal(18, 2),\r\nCONSTRAINT pk_cat PRIMARY KEY([id])\r\n)')
        p = subprocess.run([cls.client], capture_output=True, text=True, timeout=60, input=(
            'connect %s\nexec %s\nexec create unique index ux_code on [dbo].[cat] ([code])\n'
            'exec create index ix_two on [dbo].[cat] ([qty],[price])\n' % (cls.server.conn_str(), escape(ddl))))
        return parse_output(p.stdout)

    def test_setup_ran_cleanly(self):
        self.assertEqual(self.setup_errors, [])

    def test_information_schema_columns(self):
        rows = self.rows("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_DEFAULT, IS_NULLABLE, NUMERIC_PRECISION, "
                         "NUMERIC_SCALE, CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE "
                         "TABLE_SCHEMA='dbo' and TABLE_NAME ='cat' order by ORDINAL_POSITION")
        self.assertEqual(rows, [
            ['id', 'int', None, 'NO', '10', '0', None],
            ['code', 'nchar', None, 'YES', None, None, '10'],
            ['name', 'nvarchar', "('abc')", 'YES', None, None, '-1'],
            ['qty', 'int', '((0))', 'YES', '10', '0', None],
            ['at', 'datetime', '(getdate())', 'YES', None, None, None],
            ['price', 'decimal', None, 'YES', '18', '2', None],
        ])

    def test_keys_indexes_and_identity_from_sys_views(self):
        rows = self.rows("select i.is_unique,i.is_primary_key, i.name as IndexName, o.name as TableName,  "
                         "co.[name] as ColumnName from sys.indexes i  join sys.objects o on i.object_id = "
                         "o.object_id join sys.schemas s on s.schema_id = o.schema_id join sys.index_columns ic "
                         "on ic.object_id = i.object_id  and ic.index_id = i.index_id join sys.columns co on "
                         "co.object_id = i.object_id  and co.column_id = ic.column_id where ic.is_included_column "
                         "= 0 and s.name='dbo' and o.name='cat'")
        self.assertEqual(sorted(rows), sorted([['1', '1', 'pk_cat', 'cat', 'id'], ['1', '0', 'ux_code', 'cat', 'code'],
                                               ['0', '0', 'ix_two', 'cat', 'qty'],
                                               ['0', '0', 'ix_two', 'cat', 'price']]))
        ident = self.rows("select c.name as column_name from sys.objects o inner join sys.columns c on "
                          "o.object_id = c.object_id join sys.schemas s on s.schema_id = o.schema_id where "
                          "c.is_identity = 1 and s.name='dbo' and o.name='cat'")
        self.assertEqual(ident, [['id']])

    def test_schemata_objects_and_functions(self):
        schemas = [r[0] for r in self.rows("select SCHEMA_NAME from INFORMATION_SCHEMA.SCHEMATA where "
                                           "left(schema_name,3)<>'db_'")]
        self.assertEqual(sorted(schemas), sorted(['dbo', 'guest', 'INFORMATION_SCHEMA', 'sys']))
        rows = self.rows("select o.type, schema_name(o.schema_id), case when object_id('dbo.cat') = o.object_id "
                         "then 1 else 0 end from sys.objects o where o.name = 'cat'")
        self.assertEqual(rows, [['U ', 'dbo', '1']])
        cols = self.rows("select max_length, precision, scale, system_type_id from sys.columns where object_id = "
                         "object_id('cat') order by column_id")
        self.assertEqual(cols[1], ['20', '0', '0', '239'])
        self.assertEqual(cols[2], ['-1', '0', '0', '231'])
        self.assertEqual(cols[5], ['9', '18', '2', '106'])

    def test_odbc_catalog_functions(self):
        entries = self.odbc(['tables', 'columns cat', 'statistics cat'])
        tables = [r[2] for r in entries[1]['results'][0]['rows']]
        self.assertIn('cat', tables)
        cols = entries[2]['results'][0]['rows']
        self.assertEqual([r[3] for r in cols], ['id', 'code', 'name', 'qty', 'at', 'price'])
        self.assertEqual(cols[0][5], 'int identity')
        stats = entries[3]['results'][0]['rows']
        self.assertIn(['0', 'pk_cat', 'id'], [[r[3], r[5], r[8]] for r in stats])


ORDER_BY_INVALID = ('The ORDER BY clause is invalid in views, inline functions, derived tables, subqueries, and '
                    'common table expressions, unless TOP, OFFSET or FOR XML is also specified.')

# (batch, expected error number, expected message)
ERROR_CASES = [
    ('select * from no_such_table', 208, "Invalid object name 'no_such_table'."),
    ('select no_such_col from errs', 207, "Invalid column name 'no_such_col'."),
    ('select * frm errs', 102, "Incorrect syntax near 'frm'."),
    ('SELECT * FROM WHERE', 156, "Incorrect syntax near the keyword 'WHERE'."),
    ('select id from errs where id in (select id from where)', 156, "Incorrect syntax near the keyword 'where'."),
    ('SELEC 1', 2812, "Could not find stored procedure 'SELEC'."),
    ('select cast(1 as NotAType)', 243, "Type NotAType is not a defined system type."),
    ('create table errs_t (a int, b NotAType)', 2715, "Column, parameter, or variable #2: Cannot find data type "
                                                     "NotAType."),
    ('select count(1) from (select * from errs order by id) t', 1033, ORDER_BY_INVALID),
    ('create view errs_sorted as select id from errs order by id', 1033, ORDER_BY_INVALID),
    ('with c as (select id from errs order by id) select * from c', 1033, ORDER_BY_INVALID),
    ('select 1 where 1 in (select id from errs order by v)', 1033, ORDER_BY_INVALID),
    ('select (select id from errs order by v) as x', 1033, ORDER_BY_INVALID),
    ('exec dbo.No_Such_Proc', 2812, "Could not find stored procedure 'dbo.No_Such_Proc'."),
    ('create table errs (id int)', 2714, "There is already an object named 'errs' in the database."),
    ("insert into errs values (1, 'dup')", 2627, None),
    ('insert into errs (id) values (null)', 515, "Cannot insert the value NULL into column 'id', table "
                                                 "'master.dbo.errs'; column does not allow nulls. INSERT fails."),
    ("insert into errs values (5, 'abcdefghijk')", 2628, "String or binary data would be truncated in table "
                                                         "'master.dbo.errs', column 'v'. Truncated value: "
                                                         "'abcdefghij'."),
    ("select cast('abc' as int)", 245, "Conversion failed when converting the varchar value 'abc' to data "
                                       "type int."),
    ('select 1/0', 8134, 'Divide by zero error encountered.'),
]


class ErrorTest(StandinTestBase):
    def test_errors_carry_sql_server_numbers_and_keep_the_connection(self):
        self.exec_ok('create table errs (id int primary key, v varchar(10))', "insert into errs values (1, 'a')")
        cmds = []
        for sql, _, _ in ERROR_CASES:
            cmds.append('exec ' + sql)
        cmds.append('exec select count(*) from errs')
        entries = self.odbc(cmds)
        for (sql, number, message), e in zip(ERROR_CASES, entries[1:]):
            with self.subTest(sql=sql):
                self.assertEqual([n for _, n, _ in e['errors']], [number])
                if message:
                    self.assertTrue(e['errors'][0][2].endswith(message), e['errors'][0][2])
        self.assertEqual(entries[-1]['results'][0]['rows'], [['1']])

    def test_statement_error_does_not_stop_the_batch_but_syntax_error_does(self):
        self.exec_ok('create table errs2 (id int primary key)')
        entries = self.odbc(["exec insert into errs2 values (1); insert into errs2 values (1); "
                             "insert into errs2 values (2)",
                             'exec select count(*) from errs2',
                             'exec insert into errs2 values (3); select * frm errs2',
                             'exec select count(*) from errs2'])
        self.assertEqual([n for _, n, _ in entries[1]['errors']], [2627])
        self.assertEqual(entries[2]['results'][0]['rows'], [['2']])
        self.assertEqual(entries[4]['results'][0]['rows'], [['2']])


class MidResultErrorTest(StandinTestBase):
    def test_rows_before_a_failing_row_reach_the_client_then_the_error(self):
        self.exec_ok('create table mid (id int primary key)',
                     'with n(i) as (select 1 union all select i + 1 from n where i < 3000) insert into mid '
                     'select i from n option (maxrecursion 0)')
        # (expression failing on the row with id = k, k, error number)
        cases = [
            ('10 / (id - %d)', 1, 8134),
            ('10 / (id - %d)', 2, 8134),
            ("cast(case when id = %d then 'x' else '1' end as int)", 2, 245),
            ('10 / (id - %d)', 2001, 8134),
            ('10 / (id - %d)', 3000, 8134),
        ]
        entries = self.odbc(['exec select id, %s as v from mid order by id' % (expr % k) for expr, k, _ in cases]
                            + ['exec select count(*) from mid'])
        for (expr, k, number), e in zip(cases, entries[1:]):
            with self.subTest(expr=expr, failing_row=k):
                # FreeTDS reports an error that follows the metadata directly at execute, without a result
                rows = e['results'][0]['rows'] if k > 1 else []
                self.assertEqual([r[0] for r in rows], [str(i) for i in range(1, k)])
                self.assertEqual([n for _, n, _ in e['errors']], [number])
        self.assertEqual(entries[-1]['results'][0]['rows'], [['3000']])


class FormatOnlyTest(StandinTestBase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        setup = cls.run_client(cls, ['exec create table fmt (id int primary key, name nvarchar(20), d datetime)',
                                     "exec insert into fmt values (2, N'b\u00e9', '2020-01-02'), (1, N'a', null)"])
        cls.setup_errors = [e['errors'] for e in setup[1:] if e['errors']]

    def run_client(cls, commands):
        p = subprocess.run([cls.client], capture_output=True, text=True, timeout=60, input=(
            'connect %s\n' % cls.server.conn_str() + '\n'.join(escape(c) for c in commands) + '\n'))
        return parse_output(p.stdout)

    def test_setup_ran_cleanly(self):
        self.assertEqual(self.setup_errors, [])

    def test_selects_describe_their_columns_and_nothing_runs(self):
        entries = self.odbc(['exec set fmtonly on', 'exec select id, name from fmt where id > 0',
                             "exec insert into fmt values (3, N'c', null)",
                             'exec if 1 = 0 select id from fmt else select d, name from fmt',
                             'exec set fmtonly off', 'exec select count(*) from fmt'])
        for e in entries[1:]:
            self.assertEqual(e['errors'], [])
        described = entries[2]['results'][0]
        self.assertEqual([(c[0], c[1]) for c in described['cols']], [('id', 4), ('name', -9)])
        self.assertEqual(described['rows'], [])
        self.assertEqual([[c[0] for c in r['cols']] for r in entries[4]['results'] if r and 'cols' in r],
                         [['id'], ['d', 'name']])
        self.assertEqual(entries[-1]['results'][0]['rows'], [['2']])

    def test_freebcp_copies_a_query_and_a_table_out(self):
        expected = '1\ta\t\n2\tb\u00e9\t2020-01-02 00:00:00.000\n'
        # (object or query, direction)
        for source, direction in [('select id, name, d from fmt order by id', 'queryout'), ('master.dbo.fmt', 'out')]:
            with self.subTest(direction=direction):
                out = os.path.join(self.tmp, 'bcp-%s.txt' % direction)
                p = subprocess.run(['freebcp', source, direction, out, '-c', '-S', '127.0.0.1:%d' % self.server.port,
                                    '-U', USER, '-P', PASSWORD], capture_output=True, text=True, timeout=60,
                                   env=dict(os.environ, TDSVER='7.4', LC_ALL='C.UTF-8'))
                self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
                with open(out, encoding='utf-8') as f:
                    self.assertEqual(f.read(), expected)


class TransactionTest(StandinTestBase):
    def test_batch_transactions_commit_and_roll_back(self):
        self.exec_ok('create table tx (id int)')
        e = self.exec_ok('begin tran; insert into tx values (1); select @@trancount; rollback',
                         'begin transaction; insert into tx values (2); commit transaction',
                         'select id, @@trancount from tx')
        self.assertEqual(e[0]['results'][1]['rows'], [['1']])
        self.assertEqual(e[2]['results'][0]['rows'], [['2', '0']])

    def test_odbc_autocommit_off_uses_manual_commit(self):
        self.exec_ok('create table tx2 (id int)')
        entries = self.odbc(['autocommit off', 'exec insert into tx2 values (1)', 'rollback',
                             'exec insert into tx2 values (2)', 'commit', 'exec select @@trancount',
                             'autocommit on', 'exec select id from tx2'])
        for e in entries:
            self.assertEqual(e['errors'], [])
        self.assertEqual(entries[-1]['results'][0]['rows'], [['2']])

    def test_commit_without_transaction_is_error_3902(self):
        e = self.odbc(['exec commit'])[1]
        self.assertEqual([n for _, n, _ in e['errors']], [3902])


class ConcurrencyTest(StandinTestBase):
    def test_several_clients_work_at_once(self):
        self.exec_ok('create table conc (client int, n int)')
        errors = []

        def work(k):
            try:
                cmds = ['exec insert into conc values (%d, %d)' % (k, i) for i in range(20)]
                cmds.append('exec select count(*) from conc where client = %d' % k)
                entries = self.odbc(cmds)
                if any(e['errors'] for e in entries) or entries[-1]['results'][0]['rows'] != [['20']]:
                    errors.append((k, entries))
            except Exception as ex:
                errors.append((k, ex))
        threads = [threading.Thread(target=work, args=(k,)) for k in range(5)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(errors, [])
        self.assertEqual(self.rows('select count(*), count(distinct client) from conc'), [['100', '5']])


class IsqlTest(StandinTestBase):
    def test_isql_through_a_dsn(self):
        ini = os.path.join(self.tmp, 'odbc.ini')
        with open(ini, 'w') as f:
            f.write('[standin]\nDriver=FreeTDS\nServer=127.0.0.1\nPort=%d\nTDS_Version=7.4\nClientCharset=UTF-8\n'
                    'Database=master\n' % self.server.port)
        env = dict(os.environ, ODBCINI=ini)
        p = subprocess.run(['isql', '-b', '-d|', 'standin', USER, PASSWORD],
                           input="select 'isql works', 6 * 7\n", capture_output=True, text=True, env=env,
                           timeout=30)
        self.assertIn('isql works|42', p.stdout)


class Version2000Test(StandinTestBase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.old = StandinServer('--version-2000')

    @classmethod
    def tearDownClass(cls):
        cls.old.stop()
        super().tearDownClass()

    def test_reports_sql_server_2000_and_has_no_sys_views(self):
        entries = self.odbc(["exec select @@version, cast(serverproperty('ProductVersion') as varchar(20))",
                             'exec select name from sys.objects'], server=self.old)
        version, product = entries[1]['results'][0]['rows'][0]
        self.assertTrue(version.startswith('Microsoft SQL Server  2000 - 8.00.'), version)
        self.assertTrue(product.startswith('8.00.'))
        self.assertEqual([n for _, n, _ in entries[2]['errors']], [208])

    def test_types_sql_server_2000_did_not_have_are_refused(self):
        # (type, error number, message); the modern server accepts every one of them (TypeTest)
        cases = [(t, 2715, 'Column, parameter, or variable #2: Cannot find data type %s.' % t)
                 for t in ('date', 'time', 'datetime2', 'DateTimeOffset', 'xml')]
        cases += [(t, 102, "Incorrect syntax near 'max'.") for t in ('varchar(max)', 'nvarchar(max)', 'varbinary(max)')]
        entries = self.odbc(['exec create table t2k_%d (id int, v %s)' % (i, t) for i, (t, _, _) in enumerate(cases)]
                            + ['exec declare @a int, @d time', "exec select cast('2020-01-01' as date)",
                               'exec select count(*) from INFORMATION_SCHEMA.TABLES where TABLE_NAME like '
                               "'t2k[_]%'"], server=self.old)
        for (typ, number, message), e in zip(cases, entries[1:]):
            with self.subTest(type=typ):
                self.assertEqual([n for _, n, _ in e['errors']], [number])
                self.assertTrue(e['errors'][0][2].endswith(message), e['errors'][0][2])
        declare, cast, count = entries[-3:]
        self.assertTrue(declare['errors'][0][2].endswith(
            'Column, parameter, or variable #2: Cannot find data type time.'), declare['errors'])
        self.assertEqual([(n, m.split(']')[-1]) for _, n, m in cast['errors']],
                         [(243, 'Type date is not a defined system type.')])
        self.assertEqual(count['results'][0]['rows'], [['0']])

    def test_defaults_are_kept_in_single_parentheses(self):
        self.exec_old('create table d2k (a int default 0, b int default -1, c decimal(5,2) default 1.5, '
                      "d varchar(5) default 'x', e datetime default getdate())")
        rows = self.rows_old("select COLUMN_DEFAULT from INFORMATION_SCHEMA.COLUMNS where TABLE_NAME = 'd2k' "
                             'order by ORDINAL_POSITION')
        self.assertEqual(rows, [['(0)'], ['(-1)'], ['(1.5)'], ["('x')"], ['(getdate())']])

    def test_schemata_lists_one_row_per_database_named_by_its_owner(self):
        self.exec_old('create database owned2k')
        expected = [[db, 'sa', 'sa'] for db in ('master', 'model', 'msdb')] + [['owned2k', USER, USER],
                                                                              ['tempdb', 'sa', 'sa']]
        for database in ('master', 'owned2k'):
            with self.subTest(database=database):
                rows = self.rows_old('select CATALOG_NAME, SCHEMA_NAME, SCHEMA_OWNER from INFORMATION_SCHEMA.SCHEMATA '
                                     'order by CATALOG_NAME', database)
                self.assertEqual(rows, expected)

    def exec_old(self, *sqls, database='master'):
        entries = self.odbc(['exec ' + s for s in sqls], database, server=self.old)
        for e in entries[1:]:
            self.assertEqual(e['errors'], [], e)
        return entries[1:]

    def rows_old(self, sql, database='master'):
        return self.exec_old(sql, database=database)[0]['results'][0]['rows']

    def test_modern_server_reports_2022(self):
        version = self.rows('select @@version')[0][0]
        self.assertTrue(version.startswith('Microsoft SQL Server 2022'), version)


class StreamingTest(StandinTestBase):
    # Speed is measured by the benchmark (bench/ReadBenchmark); this checks
    # that a long result streams whole and can be closed early.
    ROWS = 20000

    def test_streams_a_long_result_to_an_array_fetching_client(self):
        t0 = time.time()
        self.exec_ok('create table bench (id int primary key, name nvarchar(50), created datetime, '
                     'amount decimal(18,2))',
                     "with n(i) as (select 1 union all select i + 1 from n where i < %d) insert into bench "
                     "select i, N'name ' + cast(i as nvarchar(10)), dateadd(second, i, '2020-01-01'), "
                     "cast(i as decimal(18,2)) / 100 from n option (maxrecursion 0)" % self.ROWS)
        load = time.time() - t0
        entries = self.odbc(['bench 1000 select id, name, created, amount from bench'])
        rows, secs = entries[1]['bench']
        self.assertEqual(rows, self.ROWS)
        rate = rows / secs
        sys.stderr.write('\nthroughput: %d rows in %.2f s = %.0f rows/s (load of the table took %.1f s)\n'
                         % (rows, secs, rate, load))
        early = self.odbc(['first select id from bench order by id', 'exec select count(*) from bench'])
        self.assertEqual(early[1]['errors'], [])
        self.assertEqual(early[2]['results'][0]['rows'], [[str(self.ROWS)]])


if __name__ == '__main__':
    unittest.main()
