#!/usr/bin/env python3
"""Runs the contenders of the copy benchmark against servers started by run.sh, checks each one's result,
and prints and records rows/s, wall time and peak memory.

usage: compare.py --env SERVERS_ENV --state STATE_DIR --larkspan EXE --results FILE [--table DB:ROWS]
                  [--big-table DB:ROWS] [--slow-table DB:ROWS] [--rounds N] [--big-rounds N] [--work DIR]
                  [--many-tables DB:TABLES:ROWS [--parallel 1,2,4] [--many-strategies bulk,values_array]]

The --table is a copy of dbo.bench_rows (made by gen_bench_table.py) that all contenders copy; the
--big-table, a larger one, shows how time and memory grow (the reference and Larkspan's fast paths only,
--big-rounds rounds); the --slow-table, a smaller one, serves the contenders too slow for the full table
(Larkspan's one-by-one path). The --many-tables case copies TABLES tables of ROWS rows each (made by
gen_many_tables.py) in one many-to-many session (load type Replace) with parallel=N for each N of --parallel
and each write strategy of --many-strategies; it needs no --table."""

import argparse
import datetime as dt
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'mssql-standin'))

from common import checksum_of_rows, checksum_sql, dest_ddl, differences, load_env, mssql_connect, \
    mysql_connect  # noqa: E402
from gen_bench_table import bench_rows  # noqa: E402
from gen_many_tables import table_name, table_seed  # noqa: E402

PYTHON = '/usr/bin/python3'
TIME = '/usr/bin/time'
ROW_END = '~|~\n'
CPU_KEYS = ('client', 'stand-in', 'mariadb')
CLOCK_TICKS = os.sysconf('SC_CLK_TCK')
REFERENCE = 'reference: freebcp out + LOAD DATA'
BIG_CONTENDERS = (REFERENCE, 'Larkspan values_array', 'Larkspan bulk', 'Larkspan read only (SQL file)')
MAIN_TABLE = 'bench_rows'


class Leg:
    def __init__(self, argv, env=None, label=None):
        self.argv, self.env, self.label = argv, env or {}, label


class Contender:
    def __init__(self, name, kind, legs, slow=False, strategy=None, tables=(MAIN_TABLE,), parallel=None):
        self.name, self.kind, self.legs, self.slow, self.strategy = name, kind, legs, slow, strategy
        # the destination tables it writes; parallel: the N of a many-table contender
        self.tables, self.parallel = tables, parallel
        # a many-table contender's log, whose totals must count every row and table
        self.log = None


def cpu_ticks(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])


def parse_time_file(path):
    text = open(path, encoding='utf-8', errors='replace').read()
    wall = re.search(r'Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)', text).group(1)
    seconds = 0.0
    for part in wall.split(':'):
        seconds = seconds * 60 + float(part)
    rss = int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', text).group(1))
    cpu = sum(float(re.search(r'%s time \(seconds\): ([\d.]+)' % k, text).group(1)) for k in ('User', 'System'))
    return seconds, rss, cpu


class Bench:
    def __init__(self, args):
        self.args = args
        self.env = load_env(args.env)
        self.work = args.work or tempfile.mkdtemp(prefix='larkspan-bench-')
        os.makedirs(self.work, exist_ok=True)
        self.pids = {name: int(open(os.path.join(args.state, d, 'pid')).read())
                     for name, d in (('stand-in', 'mssql'), ('mariadb', 'mariadb'))}
        self.freetds_conf = os.path.join(self.work, 'freetds.conf')
        with open(self.freetds_conf, 'w') as f:
            f.write('[global]\n[bench]\n\thost = %s\n\tport = %s\n\ttds version = 7.4\n\tclient charset = UTF-8\n'
                    % (self.env['MSSQL_HOST'], self.env['MSSQL_PORT']))
        self.notes = []
        self.refused_strategies = False

    # --- contenders -------------------------------------------------------------------------------------------
    def reference_legs(self, db):
        data = os.path.join(self.work, 'bcp.txt')
        out = Leg(['freebcp', '%s.dbo.bench_rows' % db, 'out', data, '-c', '-t', '\t', '-r', ROW_END, '-S', 'bench',
                   '-U', self.env['MSSQL_USER'], '-P', self.env['MSSQL_PASSWORD']],
                  {'FREETDSCONF': self.freetds_conf}, 'freebcp out (read ceiling)')
        # freebcp's character format writes NULL as an empty field, binary as hex and a date with a time.
        load_sql = ("LOAD DATA LOCAL INFILE '%s' INTO TABLE bench_rows CHARACTER SET utf8mb4 "
                    "FIELDS TERMINATED BY '\\t' ESCAPED BY '' LINES TERMINATED BY '~|~\\n' "
                    "(id, name, @description, amount, created_at, is_active, counter, @ratio, @valid_from, @token) "
                    "SET description = NULLIF(@description, ''), ratio = NULLIF(@ratio, ''), "
                    "valid_from = DATE(NULLIF(@valid_from, '')), token = UNHEX(NULLIF(@token, ''))" % data)
        load = Leg(['mariadb', '--no-defaults', '--local-infile=1', '--protocol=TCP', '-h', self.env['MYSQL_HOST'],
                    '-P', self.env['MYSQL_PORT'], '-u', self.env['MYSQL_USER'], '-D', self.env['MYSQL_DATABASE'],
                    '-e', load_sql], {'MYSQL_PWD': self.env['MYSQL_PASSWORD']}, 'LOAD DATA LOCAL INFILE (write ceiling)')
        return [out, load]

    def larkspan_leg(self, tag, db, strategy, sql_file=None):
        session = os.path.join(self.work, tag + '.uld')
        with open(session, 'w', encoding='utf-8') as f:
            f.write('[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceStoreType=\n'
                    'Columns=\nSelectedColumnNames=\nMapColumns=0\nSourceSchema=dbo\nShowViews=0\n'
                    'SourceTable=bench_rows\nDestSchema=%s\nDestTable=bench_rows\nLoadType=0\n'
                    'SaveToSqlFile=%s\nSqlToSqlEncoding=\nDestFields=\nLoadRowsType=All\nLoadRows=0\nSkipRows=0\n'
                    'ErrorsToAllow=0\nLogFile=\n' % (self.env['MYSQL_DATABASE'], sql_file or ''))
        return self.larkspan_run(tag, session, db, strategy)

    def many_session(self, tables):
        """A many-to-many session (.ula) that copies each source table into the destination table of the same
        name, load type Replace; the keys in the order the program writes them."""
        session = os.path.join(self.work, 'many.ula')
        names = [table_name(k) for k in range(1, tables + 1)]
        with open(session, 'w', encoding='utf-8') as f:
            f.write('[Load]\nConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n'
                    'SourceStoreType=\nSourceSchema=dbo\nShowViews=0\nSelectedItems=%s\nColumns=\n'
                    'SelectedColumnNames=\nMapColumns=0\nSourceTable=%s\nDestSchema=%s\nLoadType=Replace\n'
                    'TableMaps=%s\nFieldsMaps=\nLoadRowsType=All\nLoadRows=0\nSkipRows=0\nErrorsToAllow=0\n'
                    'LogFile=\n' % (','.join(names), names[0], self.env['MYSQL_DATABASE'],
                                     '|'.join('-1;%s;%s' % (n, n) for n in names)))
        return session, names

    def larkspan_run(self, tag, session, db, strategy, extra=()):
        e = self.env
        argv = [self.args.larkspan, 'session=' + session, 'logfile=' + os.path.join(self.work, tag + '.log'),
                'mssql_server=' + e['MSSQL_HOST'], 'mssql_port=' + e['MSSQL_PORT'],
                'mssql_username=' + e['MSSQL_USER'], 'mssql_password=' + e['MSSQL_PASSWORD'],
                'mssql_database=' + db, 'mssql_auth=server', 'mysql_server=' + e['MYSQL_HOST'], 'mysql_port=' + e['MYSQL_PORT'],
                'mysql_username=' + e['MYSQL_USER'], 'mysql_password=' + e['MYSQL_PASSWORD'],
                'mysql_database=' + e['MYSQL_DATABASE']]
        if strategy:
            argv.append('write_strategy=' + strategy)
        return Leg(argv + list(extra))

    def contenders(self, db, slow_db, big=False):
        py = lambda script: Leg([PYTHON, os.path.join(HERE, script), self.args.env, db])  # noqa: E731
        out = [Contender(REFERENCE, 'write', self.reference_legs(db)),
               Contender('pyodbc fetchmany + executemany', 'write', [py('pyodbc_copy.py')]),
               Contender('pandas read_sql + to_sql multi', 'write', [py('pandas_copy.py')]),
               Contender('Larkspan auto (default)', 'write', [self.larkspan_leg('auto', db, None)]),
               Contender('Larkspan values_array', 'write', [self.larkspan_leg('values_array', db, 'values_array')],
                         strategy='values_array'),
               Contender('Larkspan bulk', 'write', [self.larkspan_leg('bulk', db, 'bulk')], strategy='bulk'),
               Contender('Larkspan read only (SQL file)', 'read',
                         [self.larkspan_leg('read_only', db, None, os.path.join(self.work, 'out.sql'))])]
        if big:
            # Growth is what the big table shows: the slow contenders would add most of an hour and
            # nothing to that.
            out = [c for c in out if c.name in BIG_CONTENDERS]
        if slow_db:
            out.append(Contender('Larkspan one_by_one', 'write', [self.larkspan_leg('one_by_one', slow_db, 'one_by_one')],
                                 slow=True, strategy='one_by_one'))
        return out

    def many_contenders(self, db, tables, parallels, strategies):
        session, names = self.many_session(tables)
        out = []
        for s in strategies:
            for n in parallels:
                tag = 'many_%s_%d' % (s, n)
                # parallel=1 is the default and goes unsaid, so that a build without the parameter gives the
                # baseline.
                c = Contender('Larkspan %s, parallel=%d' % (s, n), 'write',
                              [self.larkspan_run(tag, session, db, s, ['parallel=%d' % n] if n != 1 else [])],
                              strategy=s, tables=names, parallel=n)
                c.log = os.path.join(self.work, tag + '.log')
                out.append(c)
        return out

    # --- running and checking ---------------------------------------------------------------------------------
    def mysql(self):
        return mysql_connect(self.env)

    def reset_destination(self, tables):
        c = self.mysql()
        try:
            cur = c.cursor()
            for t in tables:
                cur.execute('DROP TABLE IF EXISTS `%s`' % t)
                cur.execute(dest_ddl(t))
        finally:
            c.close()

    def destination_checksum(self, table):
        c = self.mysql()
        try:
            cur = c.cursor()
            cur.execute(checksum_sql(table))
            return list(cur.fetchone())
        finally:
            c.close()

    def run_leg(self, leg):
        tfile = os.path.join(self.work, 'time.txt')
        env = dict(os.environ, **leg.env)
        ticks = {k: cpu_ticks(p) for k, p in self.pids.items()}
        p = subprocess.run([TIME, '-v', '-o', tfile] + leg.argv, env=env, capture_output=True, text=True,
                           errors='replace')
        used = {k: (cpu_ticks(p_) - ticks[k]) / CLOCK_TICKS for k, p_ in self.pids.items()}
        wall, rss, used['client'] = parse_time_file(tfile)
        return dict(rc=p.returncode, wall=wall, rss=rss, cpu=used, output=p.stdout + p.stderr)

    def run_contender(self, c, expected):
        """expected: the source's checksum, or for several tables a dict of each table's checksum."""
        if c.kind == 'write':
            self.reset_destination(c.tables)
        legs = []
        for leg in c.legs:
            r = self.run_leg(leg)
            legs.append(r)
            if r['rc'] != 0:
                return dict(ok=False, legs=legs, why='exit code %d: %s' % (r['rc'], r['output'].strip()[-400:]))
        if c.kind == 'write':
            by_table = expected if isinstance(expected, dict) else {c.tables[0]: expected}
            for t in c.tables:
                bad = differences(by_table[t], self.destination_checksum(t))
                if bad:
                    return dict(ok=False, legs=legs, why='destination %s differs from the source in: %s'
                                % (t, ', '.join(bad)))
            if c.log:
                why = self.log_totals_wrong(c.log, sum(e[0] for e in by_table.values()), len(c.tables))
                if why:
                    return dict(ok=False, legs=legs, why=why)
        else:
            # The SQL file is not loaded anywhere; the run's own count of rows written must match the source.
            sql = os.path.join(self.work, 'out.sql')
            log = open(os.path.join(self.work, 'read_only.log'), encoding='utf-8', errors='replace').read()
            written = re.findall(r'Rows written: (\d+), rejected: (\d+)', log)
            if not os.path.exists(sql) or not written or written[-1] != (str(expected[0]), '0'):
                return dict(ok=False, legs=legs, why='the SQL file run did not write all %d rows' % expected[0])
            os.remove(sql)
            os.remove(os.path.join(self.work, 'read_only.log'))
        return dict(ok=True, legs=legs)


    @staticmethod
    def log_totals_wrong(path, rows, tables):
        """Why the run's totals in its log do not count every row and table, or None; the log is removed."""
        log = open(path, encoding='utf-8', errors='replace').read()
        os.remove(path)
        written = re.findall(r'Rows written: (\d+), rejected: (\d+)', log)
        succeeded = re.findall(r'Succeeded (\d+) tables', log)
        if not written or written[-1] != (str(rows), '0') or not succeeded or succeeded[-1] != str(tables):
            return ('the log does not say %d rows written, 0 rejected and %d tables succeeded (it says %s, %s)'
                    % (rows, tables, written[-1:] or 'no rows', succeeded[-1:] or 'no tables'))
        return None


def machine_facts(env):
    facts = {}
    for line in open('/proc/cpuinfo'):
        if line.startswith('model name'):
            facts['CPU'] = line.split(':', 1)[1].strip()
            break
    facts['Cores'] = str(os.cpu_count())
    for line in open('/proc/meminfo'):
        if line.startswith('MemTotal'):
            facts['RAM'] = '%.1f GiB' % (int(line.split()[1]) / 1024 / 1024)
    facts['Kernel'] = platform.release()
    facts['Load average at start'] = ' '.join(open('/proc/loadavg').read().split()[:3])
    try:
        c = mysql_connect(env)
        cur = c.cursor()
        cur.execute('SELECT VERSION()')
        facts['MariaDB'] = cur.fetchone()[0]
        c.close()
    except Exception as e:  # noqa: BLE001 - a fact we could not learn is recorded as such
        facts['MariaDB'] = 'unknown (%s)' % e
    v = subprocess.run(['tsql', '-C'], capture_output=True, text=True)
    m = re.search(r'freetds v?([\d.]+)', v.stdout + v.stderr, re.I)
    facts['FreeTDS'] = m.group(1) if m else 'unknown'
    facts['Python'] = platform.python_version()
    try:
        import pandas
        import sqlalchemy
        facts['pandas / SQLAlchemy'] = '%s / %s' % (pandas.__version__, sqlalchemy.__version__)
    except ImportError:
        pass
    g = subprocess.run(['git', '-C', ROOT, 'log', '-1', '--format=%h %s'], capture_output=True, text=True)
    facts['Larkspan commit'] = g.stdout.strip()[:80]
    return facts


def expected_checksum(env, db, rows, table=MAIN_TABLE, seed=None):
    c = mssql_connect(env, db)
    count = c.cursor().execute('SELECT COUNT(*) FROM dbo.%s' % table).fetchone()[0]
    c.close()
    if count != rows:
        raise SystemExit('compare.py: %s.dbo.%s holds %d rows, not %d' % (db, table, count, rows))
    generated = bench_rows(rows) if seed is None else bench_rows(rows, seed)
    return checksum_of_rows((i + 1,) + r for i, r in enumerate(generated))


def run_rounds(bench, contenders, rounds, rows, expected_of, refused):
    """Runs the contenders in alternating rounds; returns the results of each, by name."""
    results = {c.name: [] for c in contenders}
    failures = {}
    for rnd in range(rounds):
        # Each round starts one contender further on, so that no contender always follows the same one.
        order = contenders[rnd % len(contenders):] + contenders[:rnd % len(contenders)]
        for c in order:
            if c.name in failures or (c.strategy and c.strategy in refused):
                continue
            print('[%s rows, round %d/%d] %s ...' % (rows, rnd + 1, rounds, c.name), flush=True)
            r = bench.run_contender(c, expected_of(c))
            if not r['ok']:
                out = r['legs'][-1]['output']
                if c.strategy and r['legs'][-1]['rc'] == 2 and 'write_strategy' in out:
                    refused.add(c.strategy)
                    bench.notes.append('%s skipped: this build refuses the parameter write_strategy=%s.'
                                       % (c.name, c.strategy))
                else:
                    failures[c.name] = r['why']
                    bench.notes.append('%s (%d rows) gets no figure: %s' % (c.name, rows, r['why']))
                print('   no figure: %s' % (bench.notes[-1]), flush=True)
                continue
            results[c.name].append(r)
            print('   %.1f s, %d MB' % (sum(leg['wall'] for leg in r['legs']),
                                       max(leg['rss'] for leg in r['legs']) // 1024), flush=True)
    return results


def int_list(text):
    return [int(v) for v in text.split(',') if v]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--env', required=True)
    ap.add_argument('--state', required=True)
    ap.add_argument('--larkspan', required=True)
    ap.add_argument('--results', required=True)
    ap.add_argument('--table', help='DATABASE:ROWS')
    ap.add_argument('--big-table', help='DATABASE:ROWS')
    ap.add_argument('--slow-table', help='DATABASE:ROWS')
    ap.add_argument('--rounds', type=int, default=3)
    ap.add_argument('--big-rounds', type=int, default=1)
    ap.add_argument('--work')
    ap.add_argument('--many-tables', help='DATABASE:TABLES:ROWS (rows of each table)')
    ap.add_argument('--parallel', type=int_list, default=[1, 2, 4], help='the N of parallel=N, comma-separated')
    ap.add_argument('--many-strategies', default='bulk,values_array', help='write strategies, comma-separated')
    ap.add_argument('--note', action='append', default=[])
    args = ap.parse_args()
    if not args.table and not args.many_tables:
        ap.error('--table or --many-tables is needed')
    bench = Bench(args)
    facts = machine_facts(bench.env)
    started = dt.datetime.now().astimezone()
    sections = []
    summaries = []
    slow_db, slow_rows = (args.slow_table.split(':') if args.slow_table else (None, 0))
    slow_rows = int(slow_rows)
    slow_expected = expected_checksum(bench.env, slow_db, slow_rows) if slow_db else None
    refused = set()
    runs = ([(args.table, args.rounds, False)] if args.table else []) + \
        ([(args.big_table, args.big_rounds, True)] if args.table and args.big_table else [])
    for spec, rounds, big in runs:
        db, rows = spec.split(':')
        rows = int(rows)
        expected = expected_checksum(bench.env, db, rows)
        contenders = bench.contenders(db, None if big else slow_db, big)
        results = run_rounds(bench, contenders, rounds, rows,
                             lambda c: slow_expected if c.slow else expected, refused)
        text, summary = table(rows, contenders, results, slow_rows)
        sections.append(text)
        summaries.append((rows, summary))
    if summaries:
        sections.append(goals(summaries))
    if args.many_tables:
        db, tables, rows = args.many_tables.split(':')
        tables, rows = int(tables), int(rows)
        expected = {table_name(k): expected_checksum(bench.env, db, rows, table_name(k), table_seed(k))
                    for k in range(1, tables + 1)}
        contenders = bench.many_contenders(db, tables, args.parallel, args.many_strategies.split(','))
        results = run_rounds(bench, contenders, args.rounds, tables * rows, lambda c: expected, refused)
        sections.append(many_table(tables, rows, contenders, results, os.cpu_count()))
    text = report(started, facts, args, sections, bench.notes)
    print(text)
    with open(args.results, 'a', encoding='utf-8') as f:
        f.write(text)
    shutil.rmtree(bench.work, ignore_errors=True)


# (goal, contender, compared with, target of the contender's rows/s over the other's): the read goal is a
# time ratio, so its target is a floor of the rows/s ratio (wall at most 1.1x freebcp's).
GOAL_RATIOS = (
    ('bulk end to end vs the sequential reference (rows/s)', 'Larkspan bulk', REFERENCE, 1.3),
    ('values_array end to end vs the pyodbc script (rows/s)', 'Larkspan values_array',
     'pyodbc fetchmany + executemany', 1.5),
    ('Larkspan bulk vs pandas (rows/s)', 'Larkspan bulk', 'pandas read_sql + to_sql multi', 8.0),
    ('Larkspan values_array vs pandas (rows/s)', 'Larkspan values_array', 'pandas read_sql + to_sql multi', 8.0),
    ('Larkspan read only vs freebcp out (rows/s; wall at most 1.1x)', 'Larkspan read only (SQL file)',
     'freebcp out (read ceiling)', 1 / 1.1),
)


def goals(summaries):
    """The goals as ratios of this run's medians, so that every results section says what it reached."""
    lines = ['', '### Goals', '', '| Goal | Reached | Target | Met |', '|---|---:|---:|---|']
    rows, first = summaries[0]
    for label, mine, theirs, target in GOAL_RATIOS:
        if mine in first and theirs in first:
            ratio = first[mine]['rate'] / first[theirs]['rate']
            lines.append('| %s | %.2fx | %.2fx | %s |' % (label, ratio, target, 'yes' if ratio >= target else 'no'))
    peak = max((s['rss'] for name, s in first.items() if name.startswith('Larkspan')), default=0)
    lines.append('| Larkspan peak RSS, %s rows | %d MB | < 200 MB | %s |' % (
        format(rows, ','), peak // 1024, 'yes' if peak < 200 * 1024 else 'no'))
    for big_rows, big in summaries[1:]:
        for name in BIG_CONTENDERS[1:]:
            if name in first and name in big:
                growth = big[name]['rss'] / first[name]['rss']
                lines.append('| %s peak RSS, %s vs %s rows | %.2fx (%d MB) | <= 1.10x | %s |' % (
                    name, format(big_rows, ','), format(rows, ','), growth, big[name]['rss'] // 1024,
                    'yes' if growth <= 1.10 else 'no'))
    return '\n'.join(lines) + '\n'


def table(rows, contenders, results, slow_rows):
    lines = ['', '### %s rows' % format(rows, ','), '',
             '| Contender | Rows | Wall s (median) | Rows/s | vs reference | Peak RSS MB | Client CPU | Stand-in CPU |'
             ' MariaDB CPU | Rounds |',
             '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|']
    entries = []
    for c in contenders:
        rs = results[c.name]
        if not rs:
            continue
        n = slow_rows if c.slow else rows
        entries.append((c.name, n, [sum(leg['wall'] for leg in r['legs']) for r in rs],
                        max(leg['rss'] for r in rs for leg in r['legs']),
                        [{k: sum(leg['cpu'][k] for leg in r['legs']) for k in CPU_KEYS} for r in rs]))
        if c.name.startswith('reference'):
            for i, leg in enumerate(c.legs):
                entries.append((leg.label, n, [r['legs'][i]['wall'] for r in rs], max(r['legs'][i]['rss'] for r in rs),
                                [r['legs'][i]['cpu'] for r in rs]))
    ref = next((n / statistics.median(w) for name, n, w, *_ in entries if name.startswith('reference')), None)
    summary = {}
    for name, n, walls, rss, cpus in entries:
        wall = statistics.median(walls)
        rate = n / wall
        summary[name] = {'rate': rate, 'rss': rss}
        shares = ['%d%%' % round(100 * statistics.median(c[k] for c in cpus) / wall) for k in CPU_KEYS]
        lines.append('| %s | %s | %.1f | %s | %s | %d | %s | %d |' % (
            name, format(n, ','), wall, format(int(rate), ','), '%.2fx' % (rate / ref) if ref else '-', rss // 1024,
            ' | '.join(shares), len(walls)))
    return '\n'.join(lines) + '\n', summary


def many_table(tables, rows, contenders, results, cores):
    """The many-table case: per write strategy, each parallel=N against parallel=1 of the same strategy."""
    total = tables * rows
    lines = ['', '### Many tables: %d x %s rows, one many-to-many session (Replace)' % (tables, format(rows, ',')), '',
             '| Contender | Rows | Wall s (median) | Rows/s | vs parallel=1 | Peak RSS MB | Client CPU | Stand-in CPU |'
             ' MariaDB CPU | All CPU (of %d%%) | Rounds |' % (100 * cores),
             '|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|']
    base = {}
    for c in contenders:
        rs = results[c.name]
        if not rs:
            continue
        wall = statistics.median(r['legs'][0]['wall'] for r in rs)
        rate = total / wall
        if c.parallel == 1:
            base[c.strategy] = rate
        shares = [100 * statistics.median(r['legs'][0]['cpu'][k] for r in rs) / wall for k in CPU_KEYS]
        lines.append('| %s | %s | %.1f | %s | %s | %d | %s | %d%% | %d |' % (
            c.name, format(total, ','), wall, format(int(rate), ','),
            '%.2fx' % (rate / base[c.strategy]) if c.strategy in base else '-',
            max(r['legs'][0]['rss'] for r in rs) // 1024, ' | '.join('%d%%' % round(s) for s in shares),
            round(sum(shares)), len(rs)))
    lines += ['', 'Each contender ran on empty destination tables and was checked table by table (row count and '
              'checksums) and by the totals of its log (rows written, tables succeeded). All CPU: the three '
              'CPU columns together; %d%% means every core was busy all the time. '
              'The stand-in serves each connection on a thread of one CPython process, so its Python work '
              '(statement handling, row building and encoding) is bound by the GIL to about one core whatever N; '
              'only the SQLite steps and the socket writes run outside the GIL.' % (100 * cores)]
    return '\n'.join(lines) + '\n'


def report(started, facts, args, sections, notes):
    out = ['', '## %s' % started.strftime('%Y-%m-%d %H:%M %Z'), '',
           'Command: `bench/compare/run.sh %s`' % os.environ.get('BENCH_ARGS', ''),
           '']
    out += ['- %s: %s' % (k, v) for k, v in facts.items()]
    out += ['- Rounds: %d (contenders alternate within each round; medians of the rounds)' % args.rounds]
    if args.many_tables:
        out += ['- Many tables (database:tables:rows each): %s; parallel=%s; write strategies %s' % (
            args.many_tables, ','.join(map(str, args.parallel)), args.many_strategies.replace(',', ', '))]
    if args.table and args.big_table:
        out += ['- Rounds of the big table: %d (the reference and Larkspan\'s fast paths only)' % args.big_rounds]
    out += ['- %s' % n for n in args.note]
    out.extend(sections)
    out += ['', 'CPU columns: CPU time (user + system) of the contender\'s own processes (client) and of each server '
            'process during the contender, as a share of one core over the wall time (100% = one core busy).'
            + (' Rows/s of the one_by_one row count on its own smaller table.'
               if args.table and args.slow_table else '')]
    if notes:
        out += [''] + ['- %s' % n for n in notes]
    return '\n'.join(out) + '\n'


if __name__ == '__main__':
    main()
