"""scripts/sample-servers.sh against the real servers: the sample served by the stand-in, an empty MariaDB
database to copy it into, a second start that begins afresh, and a stop that ends every server.

Run: python3 -m unittest discover -s samples/tests -v"""

import importlib.util
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, 'scripts', 'sample-servers.sh')
SAMPLE_DIR = os.path.join(ROOT, 'samples', 'sales')


def sample_counts():
    spec = importlib.util.spec_from_file_location('sample_rows', os.path.join(SAMPLE_DIR, 'rows.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return {name: len(rows) for name, _, rows in module.tables()}


def alive(pid):
    try:
        with open('/proc/%d/stat' % pid) as f:
            return f.read().rsplit(')', 1)[1].split()[0] != 'Z'
    except OSError:
        return False


class SampleServersTest(unittest.TestCase):
    def setUp(self):
        self.state = tempfile.mkdtemp(prefix='sample-servers-')

    def tearDown(self):
        subprocess.run(['bash', SCRIPT, 'stop', self.state], capture_output=True)
        shutil.rmtree(self.state, ignore_errors=True)

    def script(self, action):
        p = subprocess.run(['bash', SCRIPT, action, self.state], capture_output=True, text=True, timeout=120)
        self.assertEqual(p.returncode, 0, p.stderr)

    def env(self):
        path = os.path.join(self.state, 'servers.env')
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        values = {}
        with open(path) as f:
            for line in f:
                if line.startswith('export '):
                    name, _, value = line[len('export '):].rstrip('\n').partition('=')
                    values[name] = value
        return values

    def pids(self):
        pids = []
        for server in ('mariadb', 'mssql'):
            with open(os.path.join(self.state, server, 'pid')) as f:
                pids.append(int(f.read()))
        return pids

    def stand_in(self, env, sql):
        p = subprocess.run(['tsql', '-o', 'fhq', '-H', env['MSSQL_HOST'], '-p', env['MSSQL_PORT'], '-U',
                            env['MSSQL_USER'], '-P', env['MSSQL_PASSWORD'], '-D', env['MSSQL_DATABASE']],
                           input=sql + '\ngo\nexit\n', capture_output=True, text=True, timeout=30)
        return p.stdout.split()

    def mariadb(self, env, sql):
        p = subprocess.run(['mariadb', '--no-defaults', '--protocol=TCP', '-h', env['MYSQL_HOST'], '-P',
                            env['MYSQL_PORT'], '-u', env['MYSQL_USER'], '-D', env['MYSQL_DATABASE'], '-N', '-B',
                            '-e', sql], capture_output=True, text=True, timeout=30,
                           env=dict(os.environ, MYSQL_PWD=env['MYSQL_PASSWORD']))
        self.assertEqual(p.returncode, 0, p.stderr)
        return p.stdout.split()

    def test_start_twice_serves_the_sample_and_stop_ends_every_server(self):
        counts = sample_counts()
        earlier = []
        for attempt in (1, 2):
            with self.subTest(start=attempt):
                self.script('start')
                env = self.env()
                self.assertEqual((env['MSSQL_DATABASE'], env['MYSQL_DATABASE']),
                                 ('larkspan_sample', 'larkspan_sample'))
                for table, n in counts.items():
                    self.assertEqual(self.stand_in(env, 'select count(*) from %s' % table), [str(n)], table)
                self.assertEqual(self.mariadb(env, 'show tables'), [])
                self.assertEqual(self.mariadb(env, 'create table probe (x int); insert into probe values (7); '
                                                   'select x from probe; drop table probe'), ['7'])
                self.assertEqual([pid for pid in earlier if alive(pid)], [])
                earlier = self.pids()
        self.script('stop')
        self.assertFalse(os.path.exists(os.path.join(self.state, 'servers.env')))
        self.assertEqual([pid for pid in earlier if alive(pid)], [])


if __name__ == '__main__':
    unittest.main()
