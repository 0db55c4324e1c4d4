#!/usr/bin/env python3
"""Creates the benchmark table dbo.bench_rows in a database of the SQL Server stand-in and fills it with
generated rows, straight into its storage (load_rows.py), the same rows on every run.

Usage: gen_bench_table.py --data-dir DIR [--database NAME] [--rows N] [--seed S]

The database is created if missing; a bench_rows table already in it is dropped first. Ten columns: an int
identity key, nvarchar(50), nvarchar(200) in several scripts (NULL in some rows), decimal(18,2), datetime2(3),
bit, bigint, float, date and varbinary(16). Prints the load time."""

import argparse
import datetime as dt
import os
import random
import sys
import time
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from load_rows import open_database  # noqa: E402
from local_session import BatchError  # noqa: E402
from table_loader import TableLoader, LoadError  # noqa: E402

TABLE = 'dbo.bench_rows'
DDL = '''
CREATE TABLE dbo.bench_rows (
    id           int            IDENTITY(1,1) NOT NULL CONSTRAINT PK_bench_rows PRIMARY KEY,
    name         nvarchar(50)   NOT NULL,
    description  nvarchar(200)  NULL,
    amount       decimal(18,2)  NOT NULL,
    created_at   datetime2(3)   NOT NULL,
    is_active    bit            NOT NULL,
    counter      bigint         NOT NULL,
    ratio        float          NULL,
    valid_from   date           NULL,
    token        varbinary(16)  NULL
)'''
COLUMNS = ['name', 'description', 'amount', 'created_at', 'is_active', 'counter', 'ratio', 'valid_from', 'token']
SEED = 1000003

_WORDS = ['alpha', 'Müller', 'Иванов', 'Σοφία', '東京', '北京', 'القاهرة', 'O\'Neil', 'naïve', 'Łódź', '😀',
          'delta', 'Ωμέγα', 'Привет', 'こんにちは', 'مرحبا']


def _description(rng):
    words = ' '.join(rng.choice(_WORDS) for _ in range(rng.randrange(1, 12)))
    return '%s — %s, %s.\n%s' % (rng.choice(_WORDS), rng.choice(_WORDS), rng.choice(_WORDS), words)


def _pools(rng):
    # Values come from pools of prime sizes, picked by bits of one random number per row: varied rows at a
    # rate that leaves the time to the load itself.
    names = ['%s %s %d' % (rng.choice(_WORDS), rng.choice(_WORDS), i) for i in range(1009)]
    descriptions = [None] * 101 + [_description(rng) for _ in range(908)]
    amounts = [Decimal(rng.randrange(-10000000, 100000000)).scaleb(-2) for _ in range(4999)]
    epoch = dt.datetime(2015, 1, 1)
    moments = [epoch + dt.timedelta(seconds=rng.randrange(10 ** 9 // 3), microseconds=rng.randrange(1000) * 1000)
               for _ in range(8191)]
    ratios = [None] * 7 + [rng.uniform(-1e6, 1e6) for _ in range(250)]
    days = [None] * 11 + [dt.date(2000, 1, 1) + dt.timedelta(days=rng.randrange(12000)) for _ in range(390)]
    tokens = [None] * 13 + [rng.randbytes(rng.randrange(1, 17)) for _ in range(1008)]
    return names, descriptions, amounts, moments, ratios, days, tokens


def bench_rows(count, seed=SEED):
    """count rows of the benchmark table (without the identity), the same ones for the same seed."""
    rng = random.Random(seed)
    names, descriptions, amounts, moments, ratios, days, tokens = _pools(rng)
    bits = rng.getrandbits
    n_names, n_descriptions, n_amounts, n_moments = len(names), len(descriptions), len(amounts), len(moments)
    n_ratios, n_days, n_tokens = len(ratios), len(days), len(tokens)
    for _ in range(count):
        r = bits(64)
        yield (names[r % n_names], descriptions[(r >> 10) % n_descriptions], amounts[(r >> 20) % n_amounts],
               moments[(r >> 33) % n_moments], bool(r & 1), r - (1 << 63), ratios[(r >> 46) % n_ratios],
               days[(r >> 13) % n_days], tokens[(r >> 27) % n_tokens])


def main(argv=None):
    ap = argparse.ArgumentParser(description='Generate the benchmark table in a stand-in database')
    ap.add_argument('--data-dir', required=True, help="the stand-in's --data-dir")
    ap.add_argument('--database', default='larkspan_bench')
    ap.add_argument('--rows', type=int, default=1000000)
    ap.add_argument('--seed', type=int, default=SEED)
    args = ap.parse_args(argv)
    try:
        session = open_database(args.data_dir, args.database, 'keep')
        try:
            session.run_batch('DROP TABLE IF EXISTS %s' % TABLE)
            session.run_batch(DDL)
            started = time.monotonic()
            n = TableLoader(session, TABLE).load(COLUMNS, bench_rows(args.rows, args.seed))
            took = time.monotonic() - started
        finally:
            session.close()
    except (LoadError, BatchError, OSError) as e:
        sys.stderr.write('gen_bench_table: %s\n' % e)
        return 1
    print('%s.%s: %d rows loaded in %.1f s' % (args.database, TABLE, n, took))
    return 0


if __name__ == '__main__':
    sys.exit(main())
