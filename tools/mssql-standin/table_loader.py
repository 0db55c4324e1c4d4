"""Fills a table of a database file with rows of Python values, straight into its SQLite storage.

The rows land in the form an INSERT through a client would give them (see storage_values), in one
transaction, so that a large table is ready in seconds. Like INSERT with IDENTITY_INSERT ON, rows may bring
their identity values; otherwise they get the next ones, as INSERT would give them."""

import sqlite3

import tsql_parser as P
from catalog import q
from standin_errors import SqlError
from storage_values import column_encoder


class LoadError(Exception):
    """A load failed; error is the SqlError an INSERT of the same row would have met, if there is one."""

    def __init__(self, message, error=None):
        if error is not None:
            message = '%s: Msg %d, Level %d: %s' % (message, error.number, error.klass, error.message)
        super().__init__(message)
        self.error = error


class TableLoader:
    """Loads rows into one table of a LocalSession's database. Use it while no client writes to that table:
    a running server learns the identity's last value from the table when it first inserts into it."""

    def __init__(self, session, table):
        self.session = session
        parts = session.parse_object_name(table)
        if parts is None:
            raise LoadError("'%s' is not a table name." % table)
        try:
            schema, name = session.ddl.split_name(parts)
        except SqlError as e:
            raise LoadError("Table '%s'" % table, e)
        self.table = session.catalog().find(schema, name)
        if self.table is None or self.table.type != 'U':
            raise LoadError("Table '%s' does not exist in database '%s'." % (table, session.dbname))
        self.label = '%s.%s.%s' % (session.dbname, self.table.schema, self.table.name)

    def load(self, columns, rows):
        """Inserts rows (sequences of values in the order of columns); returns how many."""
        table = self.table
        targets = []
        for name in columns:
            c = table.column(name)
            if c is None:
                raise LoadError("Invalid column name '%s' in table '%s'." % (name, self.label))
            if c in targets:
                raise LoadError("Column '%s' is named twice." % name)
            targets.append(c)
        identity = next((c for c in table.columns if c.identity is not None), None)
        generated = identity is not None and identity not in targets
        if generated:
            targets.insert(0, identity)
        encoders = [column_encoder(c.type, (self.label, c.name)) for c in targets]
        sql = 'INSERT INTO %s (%s) VALUES (%s)' % (q(table.physical), ', '.join(q(c.name) for c in targets),
                                                   ', '.join('?' * len(targets)))
        conn = self.session.conn
        counter = _RowCounter()
        values = self._stored_rows(rows, encoders, counter, identity if generated else None)
        conn.execute('BEGIN IMMEDIATE')
        try:
            conn.executemany(sql, values)
            if identity is not None:
                self._keep_identity(identity, counter.last_identity, generated)
            conn.execute('COMMIT')
        except BaseException as e:
            if conn.in_transaction:
                conn.execute('ROLLBACK')
            where = '%s, row %d' % (self.label, counter.rows)
            if isinstance(e, sqlite3.Error):
                raise LoadError(where, self.session.map_sqlite_error(e, P.Insert())) from e
            if isinstance(e, SqlError):
                raise LoadError(where, e) from e
            if isinstance(e, (ValueError, TypeError)):
                raise LoadError('%s: %s' % (where, e)) from e
            raise
        return counter.rows

    def _stored_rows(self, rows, encoders, counter, identity):
        width = len(encoders) - (1 if identity is not None else 0)
        if identity is not None:
            seed, inc = identity.identity
            last = self._last_identity(identity)
            next_value = seed if last is None else last + inc
        for row in rows:
            counter.rows += 1
            if len(row) != width:
                raise ValueError('%d values for %d columns' % (len(row), width))
            if identity is not None:
                row = (next_value,) + tuple(row)
                counter.last_identity = next_value
                next_value += inc
            yield [encode(v) for encode, v in zip(encoders, row)]

    def _last_identity(self, identity):
        conn = self.session.conn
        row = conn.execute('SELECT last_value FROM _ms_identity WHERE object_id = ?',
                           (self.table.object_id,)).fetchone()
        extreme = 'max' if identity.identity[1] > 0 else 'min'
        found = conn.execute('SELECT %s(CAST(%s AS INTEGER)) FROM %s' % (
            extreme, q(identity.name), q(self.table.physical))).fetchone()[0]
        values = [v for v in (row[0] if row else None, found) if v is not None]
        if not values:
            return None
        return max(values) if identity.identity[1] > 0 else min(values)

    def _keep_identity(self, identity, generated_last, generated):
        last = generated_last if generated else self._last_identity(identity)
        if last is not None:
            self.session.conn.execute('INSERT OR REPLACE INTO _ms_identity VALUES (?, ?)',
                                      (self.table.object_id, last))


class _RowCounter:
    __slots__ = ('rows', 'last_identity')

    def __init__(self):
        self.rows = 0
        self.last_identity = None
