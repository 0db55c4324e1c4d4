"""Runs T-SQL batches on a database file in this process, through the same parser, compiler and DDL code
that serve a TDS client, so that what they create is exactly what a client's batch would create."""

import re
import sys

import tsql_parser
from session import Session
from standin_errors import SqlError


class BatchError(Exception):
    """A statement of a batch failed; carries the server error and the batch's position in its script."""

    def __init__(self, err, batch_number=None):
        where = ' (batch %d)' % batch_number if batch_number is not None else ''
        super().__init__('Msg %d, Level %d: %s%s' % (err.number, err.klass, err.message, where))
        self.error = err


class _NoClient:
    """Takes the place of the packet writer: with no client there is nothing to send."""
    size = 4096

    def add(self, data):
        pass

    def flush_full(self):
        pass

    def finish(self):
        pass


def _log(msg):
    sys.stderr.write('[mssql-standin] %s\n' % msg)


class LocalSession(Session):
    """A session without a socket, logged in to one database; the first failing statement raises."""

    def __init__(self, server, database):
        super().__init__(server, None, None, _log)
        self.w = _NoClient()
        self.login = {'host': '', 'app': 'load_rows'}
        self.open_database(database)

    def poll_attention(self):
        return False

    def statement_failed(self, err):
        raise BatchError(err)

    def run_batch(self, text):
        try:
            stmts = tsql_parser.parse(text)
        except SqlError as e:
            raise BatchError(e)
        self.pending_done = None
        try:
            self.exec_list(stmts)
        finally:
            self.variables = {}

    def run_script(self, text):
        """Runs a script of batches separated by GO lines, as sqlcmd would."""
        for number, batch in enumerate(split_batches(text), 1):
            try:
                self.run_batch(batch)
            except BatchError as e:
                raise BatchError(e.error, number) from None

    def close(self):
        if self.conn is not None:
            if self.conn.in_transaction:
                self.conn.execute('ROLLBACK')
            self.conn.close()
            self.conn = None


_GO = re.compile(r'^[ \t]*GO[ \t]*$', re.IGNORECASE | re.MULTILINE)


def split_batches(text):
    """The batches of a script, split at lines that hold only GO; blank batches are left out."""
    return [b for b in _GO.split(text) if b.strip()]
