"""One client connection: TDS message loop, login, batch and RPC execution, transactions."""

import itertools
import os
import select
import socket
import sqlite3
import struct
import sys
import traceback

import row_blocks
import tds_wire as W
import tsql_parser as P
import sqlfuncs
import system_procs
from catalog import (Catalog, q, SERVER_VIEWS, SERVER_OBJECTS_2000, SYSTEM_DATABASES, physical_name,
                     SYSTEM_OBJECTS)
from ddl import Ddl
from standin_errors import SqlError
from standin_types import (SqlType, convert, parse_type_text, python_type_guess, utf16_len,
                           EXACT_TYPES, CHAR_TYPES)
from tsql_compiler import Compiler, Scope, sql_literal

FETCH_BLOCK = 2000


class BatchAbort(Exception):
    pass


class ClientGone(Exception):
    pass


class Cancelled(Exception):
    pass


class PacketWriter:
    def __init__(self, sock):
        self.sock = sock
        self.size = 4096
        self.buf = bytearray()
        self.packet_id = 1
        self.spid = 0

    def add(self, data):
        self.buf += data

    def _send_packets(self, final):
        payload = self.size - 8
        buf = self.buf
        n = len(buf)
        pos = 0
        out = []
        while n - pos > payload or (final and pos < n) or (final and n == 0 and not out):
            chunk = buf[pos:pos + payload]
            pos += len(chunk)
            last = final and pos >= n
            out.append(W.P_HDR(W.PKT_REPLY, 1 if last else 0, len(chunk) + 8, self.spid, self.packet_id, 0))
            out.append(chunk)
            self.packet_id = (self.packet_id + 1) & 0xff
            if last:
                break
        del buf[:pos]
        if out:
            try:
                self.sock.sendall(b''.join(out))
            except OSError:
                raise ClientGone()

    def flush_full(self):
        if len(self.buf) >= self.size:
            self._send_packets(False)

    def finish(self):
        self._send_packets(True)
        self.packet_id = 1


class Session:
    def __init__(self, server, sock, addr, log):
        self.server = server
        self.sock = sock
        self.log = log
        self.w = PacketWriter(sock)
        self.spid = server.next_spid()
        self.w.spid = self.spid
        self.conn = None
        self.dbname = None
        self.login = None
        self.variables = {}
        self.trancount = 0
        self.implicit_tx = False
        self.nocount = False
        self.fmtonly = False
        self.identity_insert = set()
        self.last_identity = None
        self.rowcount = 0
        self.error = 0
        self.prepared = {}
        self.handles = itertools.count(1)
        self.attached = {}
        self.catalog_cache = {}
        self.pending_error = None
        self.defer_function_errors = False
        self.pending_done = None
        self.in_rpc = False
        self.tx_counter = itertools.count(1)
        self.tx_desc = b'\x00' * 8
        self.cancelled = False
        self.sock_buf = b''
        self.ddl = Ddl(self)

    # ------------------------------------------------------------ socket input
    def read_exact(self, n):
        while len(self.sock_buf) < n:
            try:
                chunk = self.sock.recv(max(65536, n - len(self.sock_buf)))
            except OSError:
                raise ClientGone()
            if not chunk:
                raise ClientGone()
            self.sock_buf += chunk
        data = self.sock_buf[:n]
        self.sock_buf = self.sock_buf[n:]
        return data

    def read_message(self):
        parts = []
        while True:
            hdr = self.read_exact(8)
            ptype, status, length = hdr[0], hdr[1], struct.unpack('>H', hdr[2:4])[0]
            parts.append(self.read_exact(length - 8))
            if status & 0x01:
                return ptype, b''.join(parts)

    def poll_attention(self):
        """Checks, without blocking, whether the client sent an attention (cancel) while we stream."""
        if self.cancelled:
            return True
        try:
            r, _, _ = select.select([self.sock], [], [], 0)
        except (OSError, ValueError):
            raise ClientGone()
        if r or len(self.sock_buf) >= 8:
            ptype, _ = self.read_message()
            if ptype == W.PKT_ATTENTION:
                if os.environ.get('STANDIN_TRACE'):
                    self.log('attention while streaming')
                self.cancelled = True
                return True
        return False

    # ------------------------------------------------------------ main loop
    def run(self):
        try:
            while True:
                ptype, data = self.read_message()
                if os.environ.get('STANDIN_TRACE'):
                    self.log('message type %d (%d bytes)' % (ptype, len(data)))
                self.cancelled = False
                if ptype == W.PKT_PRELOGIN:
                    self.w.add(W.build_prelogin_response(self.server.loginack_version()))
                    self.w.finish()
                elif ptype == W.PKT_LOGIN7:
                    if not self.do_login(data):
                        return
                elif self.login is None:
                    return
                elif ptype == W.PKT_BATCH:
                    self.handle_batch(data)
                elif ptype == W.PKT_RPC:
                    self.handle_rpc(data)
                elif ptype == W.PKT_TM:
                    self.handle_tm(data)
                elif ptype == W.PKT_ATTENTION:
                    self.w.add(W.token_done(W.DONE_ATTN, 0, 0))
                    self.w.finish()
                else:
                    self.send_error(SqlError(4005, 16, "Unsupported TDS packet type %d." % ptype))
                    self.w.add(W.token_done(W.DONE_ERROR, 0, 0))
                    self.w.finish()
        except ClientGone:
            pass
        finally:
            self.close()

    def close(self):
        try:
            if self.conn is not None:
                if self.conn.in_transaction:
                    self.conn.execute('ROLLBACK')
                self.conn.close()
        except Exception:
            pass
        try:
            self.sock.close()
        except OSError:
            pass

    # ------------------------------------------------------------ login
    def do_login(self, data):
        info = W.parse_login7(data)
        self.login = None
        srv = self.server
        size = info['packet_size']
        if size == 0:
            size = 4096
        size = max(512, min(size, 32767))
        user = info['user']
        if user != srv.user or info['password'] != srv.password:
            self.send_error(SqlError(18456, 14, "Login failed for user '%s'." % user))
            self.w.add(W.token_done(W.DONE_ERROR, 0, 0))
            self.w.finish()
            return False
        db = info['database'] or 'master'
        found = srv.database_file(db)
        if found is None:
            self.send_error(SqlError(4060, 11, 'Cannot open database "%s" requested by the login. The login failed.'
                                     % db))
            self.send_error(SqlError(18456, 14, "Login failed for user '%s'." % user))
            self.w.add(W.token_done(W.DONE_ERROR, 0, 0))
            self.w.finish()
            return False
        self.open_database(found[1])
        self.login = info
        self.w.add(W.token_envchange(W.ENV_DATABASE, self.dbname, 'master'))
        self.send_info(5701, 2, 0, "Changed database context to '%s'." % self.dbname)
        self.w.add(W.token_envchange(W.ENV_COLLATION, W.COLLATION, b''))
        self.w.add(W.token_envchange(W.ENV_LANGUAGE, 'us_english', ''))
        self.send_info(5703, 1, 0, "Changed language setting to us_english.")
        tds = info['tds_version']
        version = bytes(reversed(tds)) if tds[3] >= 0x70 else b'\x74\x00\x00\x04'
        if version[0] > 0x74:
            version = b'\x74\x00\x00\x04'
        self.w.add(W.token_loginack(version, 'Microsoft SQL Server', srv.loginack_version()))
        self.w.add(W.token_envchange(W.ENV_PACKETSIZE, str(size), str(size)))
        self.w.add(W.token_done(0, 0, 0))
        self.w.finish()
        self.w.size = size
        return True

    def open_database(self, name):
        path, real = self.server.database_file(name)
        conn = sqlite3.connect(path, timeout=60, isolation_level=None, check_same_thread=False)
        conn.execute('PRAGMA synchronous=NORMAL')
        conn.execute('PRAGMA cache_size=-65536')
        conn.execute('PRAGMA temp_store=MEMORY')
        sqlfuncs.register(conn, self)
        if self.conn is not None:
            self.conn.close()
        self.conn = conn
        self.dbname = real
        self.attached = {}
        self.catalog_cache = {}

    # ------------------------------------------------------------ output helpers
    def send_error(self, err):
        self.flush_done(more=True)
        self.error = err.number
        self.w.add(W.token_message(True, err.number, err.state, err.klass, err.message, 'STANDIN', '',
                                   err.line))

    def send_info(self, number, state, klass, message):
        self.flush_done(more=True)
        self.w.add(W.token_message(False, number, state, klass, message, 'STANDIN', '', 1))

    def done(self, status, curcmd, count):
        """Queues a DONE; the previous one is written with the MORE bit since something follows it."""
        self.flush_done(more=True)
        self.pending_done = [status, curcmd, count]

    def flush_done(self, more):
        if self.pending_done is not None:
            status, curcmd, count = self.pending_done
            if more:
                status |= W.DONE_MORE
            if self.trancount:
                status |= W.DONE_INXACT
            self.w.add(W.token_done(status, curcmd, count, 0xff if self.in_rpc else 0xfd))
            self.pending_done = None

    # ------------------------------------------------------------ catalogs and names
    def catalog(self, alias='main'):
        if alias == 'main':
            ver = self.conn.execute('PRAGMA schema_version').fetchone()[0]
            key = ('main', ver, self.dbname)
            dbname = self.dbname
        else:
            ver = self.conn.execute('PRAGMA %s.schema_version' % q(alias)).fetchone()[0]
            dbname = self.attached_names[alias]
            key = (alias, ver, dbname)
        cat = self.catalog_cache.get(key)
        if cat is None:
            cat = Catalog(dbname, self.conn, alias)
            self.catalog_cache = {k: v for k, v in self.catalog_cache.items() if k[0] != alias}
            self.catalog_cache[key] = cat
        return cat

    @property
    def attached_names(self):
        return {a: n for n, a in self.attached.items()}

    def catalog_for(self, db):
        if db is None or db == '' or db.lower() == self.dbname.lower():
            return self.catalog(), 'main'
        found = self.server.database_file(db)
        if found is None:
            return None, None
        path, real = found
        alias = self.attached.get(real)
        if alias is None:
            alias = 'db_%s' % real.lower()
            self.conn.execute('ATTACH DATABASE ? AS %s' % q(alias), (path,))
            self.attached[real] = alias
        return self.catalog(alias), alias

    def detach(self, name):
        for real, alias in list(self.attached.items()):
            if real.lower() == name.lower():
                self.conn.execute('DETACH DATABASE %s' % q(alias))
                del self.attached[real]

    def find_database(self, db):
        return self.server.database_file(db)

    def compile_context(self, variables=None):
        return CompileContext(self, self.variables if variables is None else variables)

    def parse_object_name(self, text):
        try:
            p = P.Parser(text)
            parts = p.name_parts()
            if p.tok.kind != 'eof':
                return None
            return parts
        except SqlError:
            return None

    def object_id_of(self, name, kind=None):
        if name is None:
            return None
        parts = self.parse_object_name(name)
        if parts is None:
            return None
        try:
            comp = Compiler(self.compile_context())
            obj, _, _ = comp.resolve_object(parts)
        except SqlError:
            return None
        if obj.system:
            return -abs(obj.object_id) - 1
        if kind is not None and kind.strip().upper() != obj.type:
            return None
        return obj.object_id

    def object_name_of(self, oid):
        if oid is None:
            return None
        o = self.catalog().by_id.get(int(oid))
        return o.name if o else None

    def schema_name_of(self, sid):
        if sid is None:
            return None
        return self.catalog().schema_ids.get(int(sid))

    def next_identity(self, dbname, oid, seed, inc):
        v = self.server.next_identity((dbname.lower(), oid), seed, inc)
        self.last_identity = v
        return v

    # ------------------------------------------------------------ batches
    def handle_batch(self, data):
        r = W.Reader(data)
        if len(data) >= 4 and W.U_I(data, 0)[0] <= len(data) and W.U_I(data, 0)[0] >= 18:
            W.skip_all_headers(r)
        text = bytes(data[r.pos:]).decode('utf-16-le', 'replace')
        self.in_rpc = False
        self.run_text(text)
        if not self.cancelled:
            if self.pending_done:
                self.flush_done(more=False)
            else:
                self.w.add(W.token_done(0, 0, 0))
        self.w.finish()

    def run_text(self, text, variables=None):
        """Parses and runs a batch; errors are reported as tokens, never raised."""
        self.pending_done = None
        try:
            stmts = P.parse(text)
        except SqlError as e:
            self.send_error(e)
            self.done(W.DONE_ERROR, 0, 0)
            return
        saved = self.variables
        if variables is not None:
            self.variables = variables
        try:
            self.exec_list(stmts)
        except BatchAbort:
            pass
        except Cancelled:
            self.pending_done = None
            self.w.add(W.token_done(W.DONE_ATTN, 0, 0, 0xfd))
        finally:
            if variables is not None:
                self.variables = saved
            else:
                # variables live for one batch only
                self.variables = {}

    def exec_list(self, stmts):
        for st in stmts:
            r = self.exec_stmt(st)
            if r in ('BREAK', 'CONTINUE', 'RETURN'):
                return r
        return None

    def exec_stmt(self, st):
        try:
            return self.dispatch(st)
        except sqlfuncs.FunctionError:
            err = self.pending_error or SqlError(50000, 16, 'function failed')
            self.pending_error = None
            self.statement_failed(err)
        except sqlite3.Error as e:
            if self.pending_error is not None:
                err = self.pending_error
                self.pending_error = None
            else:
                err = self.map_sqlite_error(e, st)
            self.statement_failed(err)
        except SqlError as e:
            self.statement_failed(e)
        return None

    def statement_failed(self, err):
        self.send_error(err)
        self.done(W.DONE_ERROR, 0, 0)
        if err.aborts_batch:
            raise BatchAbort()

    def map_sqlite_error(self, e, st):
        msg = str(e)
        if isinstance(e, sqlite3.IntegrityError):
            kind = 'INSERT' if isinstance(st, P.Insert) else 'UPDATE'
            if msg.startswith('NOT NULL constraint failed:'):
                full = msg.split(':', 1)[1].strip()
                table, col = full.rsplit('.', 1)
                return SqlError(515, 16, "Cannot insert the value NULL into column '%s', table '%s.%s'; column does "
                                "not allow nulls. %s fails." % (col, self.dbname, table, kind), state=2)
            if msg.startswith('UNIQUE constraint failed:'):
                return self.unique_error(msg.split(':', 1)[1].strip(), st)
        if 'database is locked' in msg:
            return SqlError(1222, 16, "Lock request time out period exceeded.", state=56)
        if 'interrupted' in msg:
            raise Cancelled()
        self.log('sqlite error: %s' % msg)
        return SqlError(50000, 16, 'Internal error: %s' % msg)

    def unique_error(self, detail, st):
        cols = [c.strip().rsplit('.', 1) for c in detail.split(',')]
        physical = cols[0][0]
        colnames = [c[1].lower() for c in cols]
        cat = self.catalog()
        obj = next((o for o in cat.by_id.values() if o.physical.lower() == physical.lower()), None)
        if obj is None:
            return SqlError(2627, 14, "Violation of UNIQUE KEY constraint. Cannot insert duplicate key.")
        ix = None
        for cand in obj.indexes:
            names = [next(c.name.lower() for c in obj.columns if c.column_id == cid) for cid in cand.column_ids]
            if names == colnames and cand.is_unique:
                ix = cand
                break
        value = self.duplicate_value(obj, colnames, st)
        vtext = ' The duplicate key value is (%s).' % value if value is not None else ''
        if ix is None or not (ix.is_primary_key or ix.is_unique_constraint):
            return SqlError(2601, 14, "Cannot insert duplicate key row in object '%s.%s' with unique index '%s'.%s"
                            % (obj.schema, obj.name, ix.name if ix else '?', vtext))
        kind = 'PRIMARY KEY' if ix.is_primary_key else 'UNIQUE KEY'
        return SqlError(2627, 14, "Violation of %s constraint '%s'. Cannot insert duplicate key in object '%s.%s'.%s"
                        % (kind, ix.name, obj.schema, obj.name, vtext))

    def duplicate_value(self, obj, colnames, st):
        rows = getattr(self, 'last_value_rows', None)
        if not rows or not isinstance(st, P.Insert):
            return None
        cols, known_rows = rows
        idx = []
        for n in colnames:
            pos = next((i for i, c in enumerate(cols) if c.name.lower() == n), None)
            if pos is None:
                return None
            idx.append(pos)
        seen = set()
        for row in known_rows:
            key = tuple(row[i] for i in idx)
            if any(k is Ellipsis for k in key):
                continue
            dup = key in seen
            if not dup:
                where = ' AND '.join('%s = ?' % q(obj.columns[[c.name.lower() for c in obj.columns].index(n)].name)
                                     for n in colnames)
                try:
                    dup = self.conn.execute('SELECT 1 FROM %s WHERE %s' % (q(obj.physical), where),
                                            key).fetchone() is not None
                except sqlite3.Error:
                    dup = False
            if dup:
                return ', '.join('<NULL>' if k is None else (k.hex() if isinstance(k, bytes) else str(k))
                                 for k in key)
            seen.add(key)
        return None

    # ------------------------------------------------------------ statements
    def dispatch(self, st):
        if self.fmtonly:
            return self.exec_format_only(st)
        t = type(st)
        if t is P.SelectStmt:
            return self.exec_select(st)
        if t in (P.Insert, P.Update, P.Delete):
            return self.exec_dml(st)
        if t is P.Declare:
            for name, typ, init in st.vars:
                key = name.lower()
                if key in self.variables:
                    raise SqlError(134, 15, 'The variable name \'%s\' has already been declared. Variable names '
                                   'must be unique within a query batch or stored procedure.' % name)
                self.variables[key] = [typ, None]
                if init is not None:
                    self.variables[key][1] = self.eval_expr(init, typ)
            return None
        if t is P.SetVar:
            key = st.name.lower()
            if key not in self.variables:
                raise SqlError(137, 15, 'Must declare the scalar variable "%s".' % st.name)
            typ = self.variables[key][0]
            e = st.expr
            if st.op != '=':
                e = P.Binary(st.op[0], P.Var(st.name), e)
            self.variables[key][1] = self.eval_expr(e, typ)
            return None
        if t is P.If:
            cond = self.eval_condition(st.cond)
            if cond:
                return self.exec_block_stmt(st.then)
            if st.else_ is not None:
                return self.exec_block_stmt(st.else_)
            return None
        if t is P.Block:
            return self.exec_list(st.stmts)
        if t is P.While:
            guard = 0
            while self.eval_condition(st.cond):
                guard += 1
                r = self.exec_block_stmt(st.body)
                if r == 'BREAK':
                    break
                if r == 'RETURN':
                    return r
                if self.poll_attention():
                    raise Cancelled()
            return None
        if t is P.LoopCtl:
            return st.kind
        if t is P.Return:
            return 'RETURN'
        if t is P.SetOption:
            return self.exec_set_option(st)
        if t is P.SetIdentityInsert:
            comp = Compiler(self.compile_context())
            obj, _, _ = comp.resolve_object(st.table, for_write=True)
            key = (obj.database.lower(), obj.object_id)
            if obj.type != 'U' or not any(c.identity for c in obj.columns):
                raise SqlError(8106, 16, "Table '%s' does not have the identity property. Cannot perform SET "
                               "operation." % '.'.join(st.table))
            if st.on:
                self.identity_insert = {key}
            else:
                self.identity_insert.discard(key)
            return None
        if t is P.Use:
            return self.exec_use(st.db)
        if t is P.TranStmt:
            return self.exec_tran(st)
        if t is P.Print:
            v = self.eval_expr(st.expr, SqlType('nvarchar', 4000))
            self.send_info(0, 1, 0, '' if v is None else str(v))
            return None
        if t is P.Raiserror:
            return self.exec_raiserror(st)
        if t is P.Exec:
            return self.exec_exec(st)
        if t is P.Noop:
            return None
        if t is P.Truncate:
            return self.exec_truncate(st)
        if t in (P.CreateTable, P.CreateIndex, P.CreateView, P.CreateSchema, P.DropObjects, P.DropIndex,
                 P.AlterTable):
            return self.exec_ddl(st)
        if t is P.CreateDatabase:
            if self.trancount:
                raise SqlError(226, 16, "CREATE DATABASE statement not allowed within multi-statement transaction.")
            self.server.create_database_file(st.name)
            return None
        raise SqlError(50000, 16, "Statement not supported by this server.")

    def exec_format_only(self, st):
        """SET FMTONLY ON: a SELECT answers with its column metadata and no rows; nothing else runs but SET
        options, and both branches of an IF are described."""
        t = type(st)
        if t is P.SetOption:
            return self.exec_set_option(st)
        if t is P.SelectStmt:
            c = Compiler(self.compile_context()).compile_select(st)
            if not c.assign_vars:
                self.send_result_metadata(c)
                self.done(W.DONE_COUNT if not self.nocount else 0, 0xc1, 0)
            return None
        if t is P.Declare:
            for name, typ, _ in st.vars:
                self.variables.setdefault(name.lower(), [typ, None])
            return None
        if t is P.If:
            self.exec_block_stmt(st.then)
            if st.else_ is not None:
                self.exec_block_stmt(st.else_)
            return None
        if t is P.While:
            self.exec_block_stmt(st.body)
            return None
        if t is P.Block:
            return self.exec_list(st.stmts)
        return None

    def exec_block_stmt(self, st):
        return self.exec_stmt(st) if not isinstance(st, P.Block) else self.exec_list(st.stmts)

    def exec_set_option(self, st):
        w = st.words
        val = st.value
        if w == ['NOCOUNT']:
            self.nocount = val == 'ON'
        elif w == ['IMPLICIT_TRANSACTIONS']:
            self.implicit_tx = val == 'ON'
        elif w == ['FMTONLY']:
            self.fmtonly = val == 'ON'
        elif w and w[0] in ('ANSI_NULLS', 'ANSI_WARNINGS', 'ANSI_PADDING', 'QUOTED_IDENTIFIER', 'ARITHABORT',
                            'CONCAT_NULL_YIELDS_NULL', 'ANSI_NULL_DFLT_ON', 'ANSI_NULL_DFLT_OFF', 'XACT_ABORT',
                            'NUMERIC_ROUNDABORT', 'CURSOR_CLOSE_ON_COMMIT', 'TEXTSIZE', 'LOCK_TIMEOUT',
                            'DATEFORMAT', 'DATEFIRST', 'LANGUAGE', 'TRANSACTION', 'DEADLOCK_PRIORITY',
                            'STATISTICS', 'FMTONLY', 'NOEXEC', 'PARSEONLY', 'ROWCOUNT', 'SHOWPLAN_ALL',
                            'SHOWPLAN_TEXT', 'SHOWPLAN_XML', 'QUERY_GOVERNOR_COST_LIMIT', 'ANSI_DEFAULTS',
                            'FORCEPLAN', 'ARITHIGNORE', 'NO_BROWSETABLE', 'CONTEXT_INFO', 'REMOTE_PROC_TRANSACTIONS'):
            if w[0] in ('NOEXEC', 'PARSEONLY') and val == 'ON':
                raise SqlError(50000, 16, "SET %s ON is not supported by this server." % w[0])
            if w[0] == 'ROWCOUNT' and val not in ('0', None):
                raise SqlError(50000, 16, "SET ROWCOUNT is not supported by this server.")
        else:
            raise SqlError(195, 15, "'%s' is not a recognized SET option." % ' '.join(w))
        return None

    def exec_use(self, db):
        found = self.server.database_file(db)
        if found is None:
            raise SqlError(911, 16, "Database '%s' does not exist. Make sure that the name is entered correctly."
                           % db)
        if self.trancount:
            raise SqlError(50000, 16, "USE inside a transaction is not supported by this server.")
        old = self.dbname
        self.open_database(found[1])
        self.flush_done(more=True)
        self.w.add(W.token_envchange(W.ENV_DATABASE, self.dbname, old))
        self.send_info(5701, 1, 0, "Changed database context to '%s'." % self.dbname)
        return None

    # ------------------------------------------------------------ transactions
    def begin_tran(self):
        if self.trancount == 0:
            self.conn.execute('BEGIN IMMEDIATE')
            self.tx_desc = struct.pack('<Q', (self.spid << 32) | next(self.tx_counter))
            self.flush_done(more=True)
            self.w.add(W.token_envchange(W.ENV_BEGIN_TRAN, self.tx_desc, b''))
        self.trancount += 1

    def commit_tran(self):
        if self.trancount == 0:
            raise SqlError(3902, 16, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.")
        self.trancount -= 1
        if self.trancount == 0:
            self.conn.execute('COMMIT')
            self.flush_done(more=True)
            self.w.add(W.token_envchange(W.ENV_COMMIT_TRAN, b'', self.tx_desc))

    def rollback_tran(self, savepoint=None):
        if self.trancount == 0:
            raise SqlError(3903, 16, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.")
        if savepoint is not None:
            self.conn.execute('ROLLBACK TO %s' % q('sp_' + savepoint.lower()))
            return
        self.trancount = 0
        if self.conn.in_transaction:
            self.conn.execute('ROLLBACK')
        self.flush_done(more=True)
        self.w.add(W.token_envchange(W.ENV_ROLLBACK_TRAN, b'', self.tx_desc))

    def exec_tran(self, st):
        a = st.action
        if a == 'BEGIN':
            self.begin_tran()
        elif a == 'COMMIT':
            self.commit_tran()
        elif a == 'ROLLBACK':
            if st.name and self.trancount and self.conn.execute(
                    "SELECT 1").fetchone() and st.name.lower() in getattr(self, 'savepoints', set()):
                self.rollback_tran(st.name)
            else:
                self.rollback_tran()
        elif a == 'SAVE':
            if self.trancount == 0:
                raise SqlError(628, 16, "Cannot issue SAVE TRANSACTION when there is no active transaction.")
            self.conn.execute('SAVEPOINT %s' % q('sp_' + (st.name or '').lower()))
            if not hasattr(self, 'savepoints'):
                self.savepoints = set()
            self.savepoints.add((st.name or '').lower())
        return None

    def handle_tm(self, data):
        r = W.Reader(data)
        W.skip_all_headers(r)
        req = r.u16()
        self.pending_done = None
        self.in_rpc = False
        try:
            if req == 5:
                r.byte()
                r.b_varchar()
                self.begin_tran()
            elif req in (7, 8):
                r.b_varchar()
                flags = r.byte() if not r.at_end() else 0
                if self.trancount:
                    if req == 7:
                        self.trancount = 1
                        self.commit_tran()
                    else:
                        self.rollback_tran()
                if flags & 1:
                    self.begin_tran()
            elif req == 9:
                name = r.b_varchar()
                self.exec_tran(P.TranStmt('SAVE', name))
            else:
                raise SqlError(50000, 16, "Transaction manager request %d is not supported." % req)
        except SqlError as e:
            self.send_error(e)
            self.w.add(W.token_done(W.DONE_ERROR, 0, 0))
            self.w.finish()
            return
        except sqlite3.Error as e:
            self.send_error(SqlError(1222, 16, "Lock request time out period exceeded. (%s)" % e))
            self.w.add(W.token_done(W.DONE_ERROR, 0, 0))
            self.w.finish()
            return
        self.w.add(W.token_done(0, 0, 0))
        self.w.finish()

    def implicit_begin(self):
        if self.implicit_tx and self.trancount == 0:
            self.begin_tran()

    def in_statement_tx(self, fn):
        """Runs fn atomically: a failing statement leaves no partial changes, as in SQL Server."""
        conn = self.conn
        if conn.in_transaction:
            conn.execute('SAVEPOINT _stmt')
            try:
                r = fn()
            except BaseException:
                try:
                    conn.execute('ROLLBACK TO _stmt')
                    conn.execute('RELEASE _stmt')
                except sqlite3.Error:
                    pass
                raise
            conn.execute('RELEASE _stmt')
            return r
        conn.execute('BEGIN IMMEDIATE')
        try:
            r = fn()
        except BaseException:
            try:
                conn.execute('ROLLBACK')
            except sqlite3.Error:
                pass
            raise
        conn.execute('COMMIT')
        return r

    # ------------------------------------------------------------ expressions
    def params_for(self, names, variables=None):
        vs = self.variables if variables is None else variables
        return {'v_' + n[1:]: vs[n][1] for n in names}

    def eval_value(self, e):
        """Evaluates an expression (no FROM) and returns (value, type)."""
        comp = Compiler(self.compile_context())
        s, t = comp.expr_standalone(e)
        row = self.conn.execute('SELECT ' + s, self.params_for(comp.params)).fetchone()
        return row[0], t

    def eval_expr(self, e, target):
        v, t = self.eval_value(e)
        if v is None:
            return None
        return convert(v, target, t)

    def eval_condition(self, e):
        comp = Compiler(self.compile_context())
        s, _ = comp.expr_standalone(e)
        self.refresh_server_views(comp.server_views)
        row = self.conn.execute('SELECT CASE WHEN %s THEN 1 ELSE 0 END' % s, self.params_for(comp.params)).fetchone()
        return bool(row[0])

    def sysvar(self, name):
        n = name.upper()
        if n == '@@VERSION':
            return self.server.version_text(), SqlType('nvarchar', 300)
        if n == '@@ROWCOUNT':
            return self.rowcount, SqlType('int')
        if n == '@@IDENTITY':
            return self.last_identity, SqlType('numeric', None, 38, 0)
        if n == '@@TRANCOUNT':
            return self.trancount, SqlType('int')
        if n == '@@SPID':
            return self.spid, SqlType('smallint')
        if n == '@@ERROR':
            return self.error, SqlType('int')
        if n == '@@SERVERNAME':
            return 'STANDIN', SqlType('nvarchar', 128)
        if n == '@@SERVICENAME':
            return 'MSSQLSERVER', SqlType('nvarchar', 128)
        if n == '@@LANGUAGE':
            return 'us_english', SqlType('nvarchar', 128)
        if n == '@@MAX_PRECISION':
            return 38, SqlType('tinyint')
        if n == '@@DATEFIRST':
            return 7, SqlType('tinyint')
        if n == '@@TEXTSIZE':
            return 2147483647, SqlType('int')
        if n == '@@OPTIONS':
            return 5176, SqlType('int')
        if n == '@@FETCH_STATUS':
            return -1, SqlType('int')
        if n == '@@MICROSOFTVERSION':
            return (0x08000000 | 2039) if self.server.version_2000 else 0x10000000 | 1000, SqlType('int')
        raise SqlError(195, 15, "'%s' is not a recognized built-in function name." % name.lower())

    def builtin(self, name, args):
        srv = self.server
        if name == 'db_name':
            if not args or args[0] is None:
                return self.dbname
            for n, dbid, _ in srv.database_list():
                if dbid == int(args[0]):
                    return n
            return None
        if name == 'db_id':
            target = args[0] if args else self.dbname
            for n, dbid, _ in srv.database_list():
                if n.lower() == str(target).lower():
                    return dbid
            return None
        if name == 'schema_name':
            return 'dbo'
        if name == 'schema_id':
            s = self.catalog().schemas.get(str(args[0] if args else 'dbo').lower())
            return s[0] if s else None
        if name == 'user_name':
            return 'dbo'
        if name == 'suser_sname':
            return srv.user
        if name == 'host_name':
            return self.login.get('host', '')
        if name == 'app_name':
            return self.login.get('app', '')
        if name == 'serverproperty':
            p = str(args[0]).lower()
            major = srv.product_version()
            return {'productversion': major, 'productlevel': 'SP4' if srv.version_2000 else 'RTM',
                    'edition': 'Standard Edition' if srv.version_2000 else 'Developer Edition (64-bit)',
                    'engineedition': 2 if srv.version_2000 else 3, 'servername': 'STANDIN',
                    'machinename': 'STANDIN', 'collation': 'SQL_Latin1_General_CP1_CI_AS',
                    'productmajorversion': major.split('.')[0].lstrip('0') or '0',
                    'productminorversion': '0', 'instancename': None, 'isclustered': 0,
                    'isintegratedsecurityonly': 0}.get(p)
        if name == 'databasepropertyex':
            p = str(args[1]).lower()
            return {'collation': 'SQL_Latin1_General_CP1_CI_AS', 'status': 'ONLINE', 'updateability': 'READ_WRITE',
                    'recovery': 'SIMPLE'}.get(p)
        if name == 'objectproperty':
            o = self.catalog().by_id.get(int(args[0])) if args[0] is not None else None
            if o is None:
                return None
            p = str(args[1]).lower()
            return {'isusertable': int(o.type == 'U'), 'isview': int(o.type == 'V'),
                    'istable': int(o.type == 'U'), 'tablehasidentity': int(any(c.identity for c in o.columns)),
                    'tablehasprimarykey': int(any(i.is_primary_key for i in o.indexes))}.get(p)
        if name == 'columnproperty':
            o = self.catalog().by_id.get(int(args[0])) if args[0] is not None else None
            c = o.column(str(args[1])) if o else None
            if c is None:
                return None
            p = str(args[2]).lower()
            return {'isidentity': int(c.identity is not None), 'allowsnull': int(c.nullable),
                    'precision': c.type.catalog_precision() or c.type.length,
                    'scale': c.type.catalog_scale()}.get(p)
        return None

    def ident_current(self, name):
        if name is None:
            return None
        parts = self.parse_object_name(name)
        try:
            obj, _, _ = Compiler(self.compile_context()).resolve_object(parts)
        except SqlError:
            return None
        ident = next((c for c in obj.columns if c.identity), None)
        if ident is None:
            return None
        key = (obj.database.lower(), obj.object_id)
        self.ensure_identity_loaded(obj, ident, 'main' if obj.database.lower() == self.dbname.lower() else
                                    self.attached.get(obj.database))
        return self.server.identity.get(key) or ident.identity[0]

    # ------------------------------------------------------------ SELECT
    def refresh_server_views(self, needed):
        if not needed:
            return
        views = [(physical_name(schema, name), cols) for (schema, name), cols in SERVER_VIEWS.items()]
        if self.server.version_2000:
            views += [(o.physical, [(c.name, c.type) for c in o.columns]) for o in SERVER_OBJECTS_2000.values()]
        for physical, cols in views:
            self.conn.execute('CREATE TEMP TABLE IF NOT EXISTS %s (%s)' % (
                q(physical), ', '.join('%s %s' % (q(c), 'TEXT COLLATE NOCASE' if t.name in CHAR_TYPES else '')
                                       for c, t in cols)))
            self.conn.execute('DELETE FROM temp.%s' % q(physical))
        for n, dbid, cdate in self.server.database_list():
            self.conn.execute('INSERT INTO temp."sys.databases" (name, database_id, create_date, '
                              'compatibility_level, collation_name, user_access, state, state_desc, '
                              'recovery_model_desc) VALUES (?,?,?,?,?,0,0,?,?)',
                              (n, dbid, cdate, 80 if self.server.version_2000 else 160,
                               'SQL_Latin1_General_CP1_CI_AS', 'ONLINE', 'SIMPLE'))
            self.conn.execute('INSERT INTO temp."sys.sysdatabases" (name, dbid, mode, status, status2, crdate, '
                              'category, cmptlevel, filename, version) VALUES (?,?,0,0,0,?,0,?,?,0)',
                              (n, dbid, cdate, 80 if self.server.version_2000 else 160, n + '.mdf'))
            if self.server.version_2000:
                # one row per database, named by its owner's login
                owner = 'sa' if n.lower() in SYSTEM_DATABASES else self.server.user
                self.conn.execute('INSERT INTO temp."server.INFORMATION_SCHEMA.SCHEMATA" VALUES (?,?,?,NULL,NULL,?)',
                                  (n, owner, owner, 'iso_1'))

    def exec_select(self, st):
        comp = Compiler(self.compile_context())
        c = comp.compile_select(st)
        self.refresh_server_views(c.server_views)
        if c.assign_vars:
            self.implicit_begin_for_query(st)
            rows = self.conn.execute(c.sql, self.params_for(c.params)).fetchall()
            if rows:
                last = rows[-1]
                for (name, op, t), v in zip(c.assign_vars, last):
                    key = name.lower()
                    vt = self.variables[key][0]
                    self.variables[key][1] = None if v is None else convert(v, vt, t)
            self.rowcount = len(rows)
            if not self.nocount:
                self.done(W.DONE_COUNT, 0xc1, len(rows))
            return None
        self.implicit_begin_for_query(st)
        self.stream_query(c.sql, self.params_for(c.params), c.columns, meta=c.meta)
        return None

    def implicit_begin_for_query(self, st):
        if self.implicit_tx and self.trancount == 0:
            body = st.query.body if isinstance(st, P.SelectStmt) else None
            if isinstance(body, P.SelectCore) and not body.from_:
                return
            self.begin_tran()

    def stream_query(self, sql, params, columns, rows_iter=None, meta=None):
        """Runs a query and streams it as SQL Server does: COLMETADATA, then ROW tokens as the rows come, then
        DONE; meta gives (nullable, identity) per column. A run-time error (divide by zero, a failed conversion)
        ends the result after the rows that preceded the failing one, and is raised."""
        # Functions report errors instead of raising them while the query runs: SQLite computes one row ahead
        # of the one handed out, and a raised error would lose that row.
        self.defer_function_errors = rows_iter is None
        try:
            self.stream_rows(sql, params, columns, rows_iter, meta)
        finally:
            self.defer_function_errors = False

    def stream_rows(self, sql, params, columns, rows_iter, meta):
        if rows_iter is None:
            cur = self.conn.execute(sql, params)
            desc = cur.description
            rows = cur
        else:
            desc = [(n,) for n, _ in columns]
            rows = iter(rows_iter)
        # an error now is the first row's
        failure = self.take_pending_error()
        ncol = len(desc)
        if columns is None or len(columns) != ncol:
            columns = [(d[0] if not d[0].startswith('_c') else '', None) for d in desc]
        block = []
        exhausted = False
        if failure is None and any(t is None for _, t in columns):
            # a type the compiler could not infer is taken from the first rows
            failure = self.fetch_rows(rows, FETCH_BLOCK, block)
            exhausted = len(block) < FETCH_BLOCK
        types = []
        for i, (name, t) in enumerate(columns):
            if t is None:
                sample = next((r[i] for r in block if r[i] is not None), None)
                t = python_type_guess(sample)
                if t.name == 'nvarchar' and any(isinstance(r[i], str) and utf16_len(r[i]) > 4000 for r in block):
                    t = SqlType('nvarchar', -1)
            types.append(t)
        w = self.w
        self.flush_done(more=True)
        w.add(W.colmetadata([(name, t, W.column_flags(*m)) for (name, _), t, m in zip(columns, types,
                                                                                  self.flags_meta(meta, ncol))]))
        enc = row_blocks.BlockEncoder(types)
        count = 0
        while True:
            if block:
                w.add(enc.encode(block))
                count += len(block)
                if len(w.buf) >= w.size:
                    w.flush_full()
                    if self.poll_attention():
                        raise Cancelled()
            if failure is not None or exhausted:
                break
            block = []
            failure = self.fetch_rows(rows, FETCH_BLOCK, block)
            exhausted = len(block) < FETCH_BLOCK
        self.rowcount = count
        if failure is not None:
            raise failure
        self.done(W.DONE_COUNT if not self.nocount else 0, 0xc1, count)

    def fetch_rows(self, rows, n, block):
        """Appends up to n rows to block; returns the error of the row after the last one appended, if any."""
        append = block.append
        for row in itertools.islice(rows, n):
            append(row)
            if self.pending_error is not None:
                break
        return self.take_pending_error()

    def take_pending_error(self):
        err = self.pending_error
        self.pending_error = None
        return err

    @staticmethod
    def flags_meta(meta, ncol):
        if meta is None or len(meta) != ncol:
            return [(True, False)] * ncol
        return meta

    # ------------------------------------------------------------ DML
    def ensure_identity_loaded(self, obj, col, alias):
        key = (obj.database.lower(), obj.object_id)
        if self.server.identity_known(key):
            return
        pre = '' if alias in (None, 'main') else q(alias) + '.'
        row = self.conn.execute('SELECT last_value FROM %s_ms_identity WHERE object_id = ?' % pre,
                                (obj.object_id,)).fetchone()
        mx = self.conn.execute('SELECT max(CAST(%s AS INTEGER)) FROM %s%s' % (q(col.name), pre, q(obj.physical))
                               ).fetchone()[0]
        cands = [v for v in (row[0] if row else None, mx) if v is not None]
        if cands:
            self.server.set_identity(key, max(cands) if col.identity[1] > 0 else min(cands), col.identity[1])

    def exec_dml(self, st, variables=None):
        comp = Compiler(self.compile_context())
        if isinstance(st, P.Insert):
            if st.ctes:
                if st.query is None:
                    raise SqlError(50000, 16, "WITH before INSERT ... VALUES is not supported by this server.")
                st.query.ctes = (st.query.ctes or []) + st.ctes
                st.ctes = None
            c = comp.compile_insert(st)
        elif isinstance(st, P.Update):
            c = comp.compile_update(st)
        else:
            c = comp.compile_delete(st)
        self.refresh_server_views(c.server_views)
        self.last_value_rows = c.value_rows
        alias = 'main'
        if c.identity is not None:
            dbname, oid, col, ref, explicit = c.identity
            alias = 'main' if dbname.lower() == self.dbname.lower() else self.attached.get(dbname)
            self.ensure_identity_loaded(c.target, col, alias)
        self.implicit_begin()
        params = self.params_for(c.params)
        before_ident = self.last_identity

        def run():
            cur = self.conn.execute(c.sql, params)
            n = cur.rowcount
            if c.identity is not None:
                dbname, oid, col, ref, explicit = c.identity
                key = (dbname.lower(), oid)
                pre = '' if alias == 'main' else q(alias) + '.'
                if explicit:
                    mx = self.conn.execute('SELECT max(CAST(%s AS INTEGER)) FROM %s' % (q(col.name), ref)).fetchone()[0]
                    if mx is not None:
                        self.server.set_identity(key, mx, col.identity[1])
                last = self.server.identity.get(key)
                if last is not None:
                    self.conn.execute('INSERT OR REPLACE INTO %s_ms_identity VALUES (?, ?)' % pre, (oid, last))
            return n
        try:
            n = self.in_statement_tx(run)
        except BaseException:
            self.last_identity = before_ident
            raise
        self.rowcount = n
        cmd = {'insert': 0xc3, 'update': 0xc5, 'delete': 0xc4}[c.kind]
        if not self.nocount:
            self.done(W.DONE_COUNT, cmd, n)
        return None

    def exec_truncate(self, st):
        comp = Compiler(self.compile_context())
        obj, ref, _ = comp.resolve_object(st.name, for_write=True)
        if obj.type != 'U':
            raise SqlError(4708, 16, "Could not truncate object '%s' because it is not a table." % '.'.join(st.name))
        self.implicit_begin()

        def run():
            self.conn.execute('DELETE FROM %s' % ref)
            self.conn.execute('DELETE FROM _ms_identity WHERE object_id = ?', (obj.object_id,))
        self.in_statement_tx(run)
        ident = next((c for c in obj.columns if c.identity), None)
        if ident is not None:
            self.server.set_identity((obj.database.lower(), obj.object_id), ident.identity[0] - ident.identity[1],
                                     force=True)
        return None

    def exec_ddl(self, st):
        self.implicit_begin()
        fn = {P.CreateTable: self.ddl.create_table, P.CreateIndex: self.ddl.create_index,
              P.CreateView: self.ddl.create_view, P.CreateSchema: self.ddl.create_schema,
              P.DropObjects: self.ddl.drop_objects, P.DropIndex: self.ddl.drop_index,
              P.AlterTable: self.ddl.alter_table}[type(st)]
        if isinstance(st, P.DropObjects) and st.kind == 'DATABASE':
            if self.trancount:
                raise SqlError(574, 16, "DROP DATABASE statement cannot be used inside a user transaction.")
            fn(st)
            return None
        self.in_statement_tx(lambda: fn(st))
        self.catalog_cache = {}
        return None

    def exec_raiserror(self, st):
        vals = []
        for a in st.args:
            v, _ = self.eval_value(a)
            vals.append(v)
        if st.throw:
            if not vals:
                raise SqlError(10704, 16, "To rethrow an error, a THROW statement must be used inside a CATCH block.")
            raise SqlError(int(vals[0]), 16, str(vals[1]), state=int(vals[2]) if len(vals) > 2 else 1)
        msg = vals[0]
        sev = int(vals[1]) if len(vals) > 1 else 16
        state = int(vals[2]) if len(vals) > 2 else 1
        if isinstance(msg, int):
            number, text = msg, 'Error %d' % msg
        else:
            text = str(msg)
            fmt_args = vals[3:]
            try:
                import re
                text = re.sub(r'%[-+ 0#]*\d*(?:\.\d+)?[disuxXo]', '%s', text) % tuple(fmt_args) if fmt_args else text
            except TypeError:
                pass
            number = 50000
        if sev <= 10:
            self.send_info(number, state, sev, text)
            return None
        raise SqlError(number, sev, text, state=state)

    # ------------------------------------------------------------ EXEC and RPC
    def exec_exec(self, st):
        if st.sql_expr is not None:
            text, _ = self.eval_value(st.sql_expr)
            return self.run_nested(str(text), {})
        name = '.'.join(st.proc)
        args = []
        for a in st.args:
            v = None
            t = None
            if a.expr is not None:
                v, t = self.eval_value(a.expr)
            args.append((a.name, v, t, a.output))
        return self.call_procedure(name, args)

    def run_nested(self, text, variables, decl_types=None):
        stmts = P.parse(text)
        saved = self.variables
        self.variables = variables
        try:
            return self.exec_list(stmts)
        finally:
            self.variables = saved

    def call_procedure(self, name, args):
        """name: the procedure as written (possibly qualified); args: (param name or None, value, type, output)."""
        key = name.split('.')[-1].strip('[]').lower()
        if key == 'sp_executesql':
            return self.sp_executesql(args)
        handler = system_procs.PROCS.get(key)
        if handler is None:
            raise SqlError(2812, 16, "Could not find stored procedure '%s'." % name)
        result = handler(self, args)
        for columns, rows in result:
            self.stream_query(None, None, columns, rows_iter=rows)
        return None

    def build_param_vars(self, decl_text, values):
        """Variables for sp_executesql/sp_prepexec: declarations text and values in order (name, v, type)."""
        variables = {}
        decls = []
        if decl_text:
            for part in split_top_level(decl_text):
                part = part.strip()
                if not part:
                    continue
                toks = part.split(None, 1)
                pname = toks[0]
                ptype_text = toks[1] if len(toks) > 1 else 'int'
                words = ptype_text.split()
                out = False
                while words and words[-1].upper() in ('OUTPUT', 'OUT', 'READONLY'):
                    out = True
                    words.pop()
                ptype = parse_type_text(' '.join(words))
                decls.append((pname, ptype, out))
                variables[pname.lower()] = [ptype, None]
        positional = 0
        for name, v, t, _ in values:
            if name:
                key = name.lower()
                if key not in variables:
                    raise SqlError(8145, 16, "%s is not a parameter for procedure sp_executesql." % name)
            else:
                if positional >= len(decls):
                    raise SqlError(8144, 16, "Procedure or function sp_executesql has too many arguments specified.")
                key = decls[positional][0].lower()
                positional += 1
            typ = variables[key][0]
            variables[key][1] = None if v is None else convert(v, typ, t)
        return variables

    def sp_executesql(self, args):
        if not args:
            raise SqlError(201, 16, "Procedure or function 'sp_executesql' expects parameter '@statement', which "
                           "was not supplied.")
        stmt = args[0][1]
        decl = args[1][1] if len(args) > 1 else None
        variables = self.build_param_vars(decl, args[2:])
        return self.run_nested(str(stmt), variables)

    def handle_rpc(self, data):
        r = W.Reader(data)
        if len(data) >= 4 and 18 <= W.U_I(data, 0)[0] <= len(data):
            W.skip_all_headers(r)
        self.pending_done = None
        while not r.at_end():
            try:
                proc, params = self.read_rpc_call(r)
            except SqlError as e:
                self.send_error(e)
                self.w.add(W.token_done(W.DONE_ERROR, 0, 0, 0xfe))
                break
            self.in_rpc = True
            status = 0
            out_values = []
            try:
                status, out_values = self.run_rpc(proc, params)
            except BatchAbort:
                status = -6
            except Cancelled:
                self.pending_done = None
                self.w.add(W.token_done(W.DONE_ATTN, 0, 0, 0xfe))
                self.w.finish()
                return
            except SqlError as e:
                self.statement_failed_safe(e)
                status = -6
            except sqlite3.Error as e:
                self.statement_failed_safe(self.map_sqlite_error(e, None))
                status = -6
            self.flush_done(more=True)
            self.w.add(W.token_returnstatus(status if status is not None else 0))
            for ordinal, pname, t, v in out_values:
                self.w.add(W.token_returnvalue(ordinal, pname, t, v))
            more = not r.at_end()
            if more:
                b = r.buf[r.pos]
                if b in (0x80, 0xff, 0xfe):
                    r.pos += 1
            self.w.add(W.token_done(W.DONE_MORE if more else 0, 0xe0, 0, 0xfe))
            self.in_rpc = False
        self.w.finish()

    def statement_failed_safe(self, err):
        self.send_error(err)
        self.done(W.DONE_ERROR, 0, 0)

    def read_rpc_call(self, r):
        n = r.u16()
        if n == 0xffff:
            proc = r.u16()
        else:
            proc = r.take(2 * n).decode('utf-16-le')
        r.u16()
        params = []
        while not r.at_end():
            b = r.buf[r.pos]
            if b in (0x80, 0xff, 0xfe):
                break
            name = r.b_varchar()
            status = r.byte()
            ti = W.read_type_info(r)
            v = W.read_param_value(r, ti)
            params.append((name, v, ti.sqltype, bool(status & 0x01)))
        return proc, params

    def run_rpc(self, proc, params):
        pname = {10: 'sp_executesql', 11: 'sp_prepare', 12: 'sp_execute', 13: 'sp_prepexec', 15: 'sp_unprepare',
                 1: 'sp_cursor', 2: 'sp_cursoropen', 9: 'sp_cursorclose'}.get(proc, proc)
        written = pname
        if isinstance(pname, str):
            pname = pname.lower().split('.')[-1].strip('[]')
        if pname == 'sp_prepexec':
            handle = next(self.handles)
            decl = params[1][1]
            stmt = params[2][1]
            self.prepared[handle] = (decl, stmt)
            variables = self.build_param_vars(decl, params[3:])
            self.run_prepared(stmt, variables)
            return 0, [(0, params[0][0] or '@handle', SqlType('int'), handle)]
        if pname == 'sp_prepare':
            handle = next(self.handles)
            decl = params[1][1]
            stmt = params[2][1]
            self.prepared[handle] = (decl, stmt)
            self.describe_only(stmt, self.build_param_vars(decl, []))
            return 0, [(0, params[0][0] or '@handle', SqlType('int'), handle)]
        if pname == 'sp_execute':
            handle = params[0][1]
            if handle not in self.prepared:
                raise SqlError(8179, 16, "Could not find prepared statement with handle %s." % handle)
            decl, stmt = self.prepared[handle]
            variables = self.build_param_vars(decl, params[1:])
            self.run_prepared(stmt, variables)
            return 0, []
        if pname == 'sp_unprepare':
            self.prepared.pop(params[0][1] if params else None, None)
            return 0, []
        if pname == 'sp_executesql':
            self.sp_executesql(params)
            return 0, []
        if isinstance(pname, int):
            raise SqlError(2812, 16, "Could not find stored procedure '%d'." % pname)
        self.call_procedure(written, params)
        return 0, []

    def run_prepared(self, stmt, variables):
        try:
            self.run_nested(stmt, variables)
        except BatchAbort:
            raise

    def describe_only(self, stmt, variables):
        """sp_prepare: sends the result set's column metadata without running the statement."""
        try:
            stmts = P.parse(stmt)
        except SqlError:
            raise
        saved = self.variables
        self.variables = variables
        try:
            for st in stmts:
                if isinstance(st, P.SelectStmt):
                    self.send_result_metadata(Compiler(self.compile_context()).compile_select(st))
                    return
        finally:
            self.variables = saved

    def send_result_metadata(self, c):
        """The COLMETADATA of a compiled SELECT, without running it."""
        self.refresh_server_views(c.server_views)
        cur = self.conn.execute('SELECT * FROM (%s) WHERE 0' % c.sql, self.params_for(c.params))
        cols = c.columns
        if len(cols) != len(cur.description):
            cols = [(d[0], None) for d in cur.description]
        self.flush_done(more=True)
        self.w.add(W.colmetadata([(n, t or SqlType('nvarchar', 4000), W.column_flags(*m))
                                  for (n, t), m in zip(cols, self.flags_meta(c.meta, len(cols)))]))


def split_top_level(text):
    parts = []
    depth = 0
    cur = []
    for ch in text:
        if ch == '(':
            depth += 1
        elif ch == ')':
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(''.join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append(''.join(cur))
    return parts


class CompileContext:
    """What the compiler may ask about the session."""

    def __init__(self, session, variables):
        self.s = session
        self.server = session.server
        self.variables = variables
        self.identity_insert = session.identity_insert

    def catalog_for(self, db):
        return self.s.catalog_for(db)

    def find_database(self, db):
        return self.s.find_database(db)

    def sysvar(self, name):
        return self.s.sysvar(name)

    def object_id_of(self, name):
        return self.s.object_id_of(name)

    def builtin(self, name, args):
        return self.s.builtin(name, args)

    @property
    def last_identity(self):
        return self.s.last_identity

    def ident_current(self, name):
        return self.s.ident_current(name)
