"""DDL: turns CREATE/DROP/ALTER statements into SQLite schema changes plus catalog rows."""

import random

from standin_errors import SqlError
from standin_types import SqlType, convert, D, INT_TYPES, ServedVersion
from catalog import q, physical_name, sqlite_decl, new_object_id, now_text, refresh_catalog_tables
from tsql_compiler import Compiler, Scope, sql_literal, sql_str, tcode
import tsql_parser as P


def render_default(e):
    """The text SQL Server keeps for a default: numbers in double parentheses (single ones in SQL Server 2000),
    strings and calls in single."""
    return '(' + _render(e) + ')'


def _render(e):
    if isinstance(e, P.Paren):
        return _render(e.expr)
    if isinstance(e, P.Lit):
        if e.kind in ('int', 'dec', 'float', 'money'):
            return e.value if ServedVersion.version_2000 else '(' + e.value + ')'
        if e.kind == 'str':
            return "'" + e.value.replace("'", "''") + "'"
        if e.kind == 'nstr':
            return "N'" + e.value.replace("'", "''") + "'"
        if e.kind == 'bin':
            return '(0x' + e.value.hex().upper() + ')'
        return 'NULL'
    if isinstance(e, P.Func):
        name = e.name.lower()
        if name == 'current_timestamp':
            name = 'getdate'
        if e.star:
            return name + '(*)'
        return '%s(%s)' % (name, ','.join(_render(a) for a in e.args))
    if isinstance(e, P.Unary):
        return '(%s%s)' % (e.op if e.op != 'NOT' else 'NOT ', _render(e.expr))
    if isinstance(e, P.Binary):
        return '(%s%s%s)' % (_render(e.left), e.op, _render(e.right))
    if isinstance(e, P.Cast):
        return 'CONVERT([%s],%s%s)' % (e.type.sql(), _render(e.expr),
                                       ',' + _render(e.style) if e.style is not None else '')
    if isinstance(e, P.Col):
        return '[' + '].['.join(e.parts) + ']'
    if isinstance(e, P.SysVar):
        return e.name.lower()
    raise SqlError(1752, 16, "Column default expression is not supported by this server.")


def key_list(columns, descending):
    return ', '.join(q(c) + (' DESC' if d else '') for c, d in zip(columns, descending))


def _hex16():
    return '%016X' % random.getrandbits(64)


def system_name(prefix, table, column=None):
    if column is None:
        return '%s__%s__%s' % (prefix, table[:116], _hex16())
    return '%s__%s__%s__%s' % (prefix, table[:9], column[:5], _hex16()[:8])


class Ddl:
    def __init__(self, session):
        self.s = session

    @property
    def conn(self):
        return self.s.conn

    def schema_id(self, cat, name, written=None):
        sid = cat.schemas.get((name or 'dbo').lower())
        if sid is None:
            raise SqlError(2760, 16, 'The specified schema name "%s" either does not exist or you do not have '
                           'permission to use it.' % name)
        return sid

    def split_name(self, parts):
        if len(parts) > 3 or (len(parts) == 3 and parts[0] and
                               parts[0].lower() != self.s.dbname.lower()):
            raise SqlError(50000, 16, "DDL in another database is not supported by this server; USE it first.")
        if len(parts) >= 2:
            return parts[-2] or 'dbo', parts[-1]
        return 'dbo', parts[0]

    def check_free(self, cat, schema, name):
        if cat.any_object_named(schema, name):
            raise SqlError(2714, 16, "There is already an object named '%s' in the database." % name)

    # ---------------------------------------------------------------- CREATE TABLE
    def create_table(self, st):
        cat = self.s.catalog()
        schema, name = self.split_name(st.name)
        if name.startswith('#'):
            raise SqlError(50000, 16, "Temporary tables are not supported by this server.")
        sid, schema = self.schema_id(cat, schema)
        self.check_free(cat, schema, name)
        conn = self.conn
        oid = new_object_id(conn)
        created = now_text()
        cols = []
        seen = set()
        pk = None
        uniques = []
        for i, cd in enumerate(st.columns):
            if cd.computed is not None:
                raise SqlError(50000, 16, "Computed columns are not supported by this server.")
            if cd.name.lower() in seen:
                raise SqlError(2705, 16, "Column names in each table must be unique. Column name '%s' in table "
                               "'%s' is specified more than once." % (cd.name, name))
            seen.add(cd.name.lower())
            if cd.pk:
                if pk is not None:
                    raise SqlError(8110, 16, "Cannot add multiple PRIMARY KEY constraints to table '%s'." % name)
                pk = (cd.pk_name, [cd.name], cd.pk_clustered, [False])
            if cd.unique:
                uniques.append((cd.unique_name, [cd.name], False, [False]))
            cols.append(cd)
        for tc in st.constraints:
            if tc.kind == 'PK':
                if pk is not None:
                    raise SqlError(8110, 16, "Cannot add multiple PRIMARY KEY constraints to table '%s'." % name)
                pk = (tc.name, tc.columns, tc.clustered, tc.descending)
            elif tc.kind == 'UQ':
                uniques.append((tc.name, tc.columns, tc.clustered, tc.descending))
        idents = [cd for cd in cols if cd.identity is not None]
        if len(idents) > 1:
            raise SqlError(2744, 16, "Multiple identity columns specified for table '%s'. Only one identity column "
                           "per table is allowed." % name)
        for cd in idents:
            t = cd.type
            if not (t.name in INT_TYPES or (t.name in ('decimal', 'numeric') and t.scale == 0)):
                raise SqlError(2749, 16, "Identity column '%s' must be of data type int, bigint, smallint, tinyint, "
                               "or decimal or numeric with a scale of 0, and constrained to be nonnullable." % cd.name)
        pk_cols = set(c.lower() for c in pk[1]) if pk else set()
        for cname in pk_cols:
            if cname not in seen:
                raise SqlError(1911, 16, "Column name '%s' does not exist in the target table or view." % cname)
        for _, ucols, _, _ in uniques:
            for cname in ucols:
                if cname.lower() not in seen:
                    raise SqlError(1911, 16, "Column name '%s' does not exist in the target table or view." % cname)
        col_sql = []
        dbname = self.s.dbname
        table_label = '%s.%s.%s' % (dbname, schema, name)
        pending_objects = []
        for i, cd in enumerate(cols):
            if cd.name.lower() in pk_cols and cd.nullable is True:
                raise SqlError(8111, 16, "Cannot define PRIMARY KEY constraint on nullable column in table '%s'."
                               % name)
            nullable = cd.nullable
            if nullable is None:
                nullable = not (cd.identity is not None or cd.name.lower() in pk_cols)
            if cd.name.lower() in pk_cols:
                nullable = False
            decl = '%s %s' % (q(cd.name), sqlite_decl(cd.type))
            if not nullable:
                decl += ' NOT NULL'
            default_def = None
            dobj = 0
            if cd.identity is not None:
                decl += ' DEFAULT (_ms_ident(%s, %d, %d, %d))' % (sql_str(dbname), oid, cd.identity[0],
                                                                  cd.identity[1])
            elif cd.default is not None:
                default_def = render_default(cd.default)
                decl += ' DEFAULT (%s)' % self.default_expr(cd, table_label)
                dobj = new_object_id(conn)
                dname = cd.default_name or system_name('DF', name, cd.name)
                self.check_free(cat, schema, dname)
                pending_objects.append((dobj, sid, dname, 'D', oid, default_def))
            elif cd.type.name == 'timestamp':
                decl += ' DEFAULT (randomblob(8))'
            col_sql.append(decl)
            conn.execute('INSERT INTO _ms_column VALUES (?,?,?,?,?,?,?,?,?,?)', (
                oid, i + 1, cd.name, cd.type.sql(), int(nullable), int(cd.identity is not None),
                cd.identity[0] if cd.identity else None, cd.identity[1] if cd.identity else None, default_def,
                dobj))
        index_id = 1
        constraints = []
        col_ids = {cd.name.lower(): i + 1 for i, cd in enumerate(cols)}
        if pk:
            pname = pk[0] or system_name('PK', name)
            self.check_free(cat, schema, pname)
            coid = new_object_id(conn)
            pending_objects.append((coid, sid, pname, 'PK', oid, None))
            iid = 1 if pk[2] else 2
            self.add_index(oid, iid, pname, 1 if pk[2] else 2, True, True, False, coid,
                           [col_ids[c.lower()] for c in pk[1]], pk[3])
            constraints.append('CONSTRAINT %s PRIMARY KEY (%s)' % (q(pname), key_list(pk[1], pk[3])))
            index_id = 2
        for uname, ucols, clustered, udesc in uniques:
            uname = uname or system_name('UQ', name)
            self.check_free(cat, schema, uname)
            if any(p[2].lower() == uname.lower() for p in pending_objects):
                raise SqlError(2714, 16, "There is already an object named '%s' in the database." % uname)
            coid = new_object_id(conn)
            pending_objects.append((coid, sid, uname, 'UQ', oid, None))
            iid = 1 if clustered and not (pk and pk[2]) else max(index_id, 2)
            self.add_index(oid, iid, uname, 1 if iid == 1 else 2, True, False, True, coid,
                           [col_ids[c.lower()] for c in ucols], udesc)
            index_id = max(index_id, iid) + 1
            constraints.append('CONSTRAINT %s UNIQUE (%s)' % (q(uname), key_list(ucols, udesc)))
        names = [p[2].lower() for p in pending_objects]
        if len(set(names)) != len(names):
            raise SqlError(2714, 16, "There is already an object named '%s' in the database." % names[0])
        conn.execute('INSERT INTO _ms_object VALUES (?,?,?,?,?,?,?,?)', (oid, sid, name, 'U', 0, None, created,
                                                                       created))
        for dobj, dsid, dname, dtype, parent, definition in pending_objects:
            conn.execute('INSERT INTO _ms_object VALUES (?,?,?,?,?,?,?,?)', (dobj, dsid, dname, dtype, parent,
                                                                           definition, created, created))
        # A table clustered on its primary key keeps its rows in key order, so that a scan without ORDER BY
        # returns them in that order, as SQL Server's clustered index scan does.
        conn.execute('CREATE TABLE %s (%s)%s' % (q(physical_name(schema, name)), ', '.join(col_sql + constraints),
                                                 ' WITHOUT ROWID' if pk and pk[2] else ''))
        refresh_catalog_tables(conn, dbname)

    def default_expr(self, cd, table_label):
        comp = Compiler(self.s.compile_context())
        e = cd.default
        while isinstance(e, P.Paren):
            e = e.expr
        from catalog import ColumnInfo
        col = ColumnInfo(0, cd.name, cd.type)
        try:
            s, _ = comp.value_for_column(e, col, table_label, Scope([]))
        except SqlError as err:
            if err.number in (207, 4104):
                raise SqlError(128, 15, "The name \"%s\" is not permitted in this context. Valid expressions are "
                               "constants, constant expressions, and (in some contexts) variables. Column names "
                               "are not permitted." % (e.parts[-1] if isinstance(e, P.Col) else '?'))
            raise
        if comp.params:
            raise SqlError(50000, 16, "Variables are not allowed in a DEFAULT definition.")
        return s

    def add_index(self, oid, iid, name, typ, unique, pk, uqc, coid, col_ids, descending=None):
        self.conn.execute('INSERT INTO _ms_index VALUES (?,?,?,?,?,?,?,?)',
                          (oid, iid, name, typ, int(unique), int(pk), int(uqc), coid))
        for pos, cid in enumerate(col_ids):
            self.conn.execute('INSERT INTO _ms_index_column VALUES (?,?,?,?,?,?,?)',
                              (oid, iid, pos + 1, cid, pos + 1, int(bool(descending and descending[pos])), 0))

    # ---------------------------------------------------------------- indexes
    def create_index(self, st):
        cat = self.s.catalog()
        schema, tname = self.split_name(st.table)
        o = cat.find(schema, tname)
        if o is None or o.type != 'U':
            raise SqlError(1088, 16, "Cannot find the object \"%s\" because it does not exist or you do not have "
                           "permissions." % '.'.join(st.table))
        for ix in o.indexes:
            if ix.name and ix.name.lower() == st.name.lower():
                raise SqlError(1913, 16, "The operation failed because an index or statistics with name '%s' "
                               "already exists on table '%s.%s'." % (st.name, o.schema, o.name))
            if st.clustered and ix.type == 1:
                raise SqlError(1902, 16, "Cannot create more than one clustered index on table '%s.%s'. Drop the "
                               "existing clustered index '%s' before creating another." % (o.schema, o.name, ix.name))
        cids = []
        for cname, _ in st.columns:
            c = o.column(cname)
            if c is None:
                raise SqlError(1911, 16, "Column name '%s' does not exist in the target table or view." % cname)
            if c.type.is_max or c.type.name in ('text', 'ntext', 'image', 'xml'):
                raise SqlError(1919, 16, "Column '%s' in table '%s.%s' is of a type that is invalid for use as a "
                               "key column in an index." % (c.name, o.schema, o.name))
            cids.append(c.column_id)
        iid = 1 if st.clustered else max([ix.index_id for ix in o.indexes] + [1]) + 1
        self.add_index(o.object_id, iid, st.name, 1 if st.clustered else 2, st.unique, False, False, 0, cids)
        for pos, (cname, desc) in enumerate(st.columns):
            if desc:
                self.conn.execute('UPDATE _ms_index_column SET is_descending_key = 1 WHERE object_id = ? AND '
                                  'index_id = ? AND key_ordinal = ?', (o.object_id, iid, pos + 1))
        sqlite_name = '%d:%s' % (o.object_id, st.name)
        try:
            self.conn.execute('CREATE %sINDEX %s ON %s (%s)' % (
                'UNIQUE ' if st.unique else '', q(sqlite_name), q(o.physical),
                ', '.join(q(c) + (' DESC' if d else '') for c, d in st.columns)))
        except Exception as e:
            if 'UNIQUE' in str(e):
                raise SqlError(1505, 16, "The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                               "found for the object name '%s.%s' and the index name '%s'."
                               % (o.schema, o.name, st.name))
            raise
        refresh_catalog_tables(self.conn, self.s.dbname)

    def drop_index(self, st):
        cat = self.s.catalog()
        for iname, tparts in st.items:
            schema, tname = self.split_name(tparts)
            o = cat.find(schema, tname)
            ix = None
            if o is not None:
                ix = next((i for i in o.indexes if i.name and i.name.lower() == iname.lower()), None)
            if ix is None:
                if st.if_exists:
                    continue
                raise SqlError(3701, 11, "Cannot drop the index '%s.%s', because it does not exist or you do not "
                               "have permission." % ('.'.join(tparts), iname))
            if ix.is_primary_key or ix.is_unique_constraint:
                raise SqlError(3723, 16, "An explicit DROP INDEX is not allowed on index '%s.%s'. It is being used "
                               "for %s constraint enforcement." % ('.'.join(tparts), iname,
                                                                   'PRIMARY KEY' if ix.is_primary_key else
                                                                   'UNIQUE KEY'))
            self.conn.execute('DROP INDEX %s' % q('%d:%s' % (o.object_id, ix.name)))
            self.conn.execute('DELETE FROM _ms_index WHERE object_id = ? AND index_id = ?',
                              (o.object_id, ix.index_id))
            self.conn.execute('DELETE FROM _ms_index_column WHERE object_id = ? AND index_id = ?',
                              (o.object_id, ix.index_id))
        refresh_catalog_tables(self.conn, self.s.dbname)

    # ---------------------------------------------------------------- DROP
    def drop_objects(self, st):
        kind = st.kind
        if kind == 'SCHEMA':
            return self.drop_schema(st)
        if kind == 'DATABASE':
            for parts in st.names:
                name = parts[-1]
                if self.s.dbname.lower() == name.lower():
                    raise SqlError(3702, 16, "Cannot drop database \"%s\" because it is currently in use." % name)
                if st.if_exists and self.s.server.database_file(name) is None:
                    continue
                self.s.detach(name)
                self.s.server.drop_database_file(name)
            return
        if kind in ('PROCEDURE', 'PROC', 'FUNCTION'):
            raise SqlError(3701, 11, "Cannot drop the %s '%s', because it does not exist or you do not have "
                           "permission." % (kind.lower(), '.'.join(st.names[0])))
        cat = self.s.catalog()
        for parts in st.names:
            schema, name = self.split_name(parts)
            o = cat.find(schema, name)
            want = 'U' if kind == 'TABLE' else 'V'
            if o is None:
                if st.if_exists:
                    continue
                raise SqlError(3701, 11, "Cannot drop the %s '%s', because it does not exist or you do not have "
                               "permission." % (kind.lower(), '.'.join(parts)))
            if o.type != want:
                raise SqlError(3705, 16, "Cannot use DROP %s with '%s' because '%s' is a %s. Use DROP %s." % (
                    kind, name, name, 'view' if o.type == 'V' else 'table', 'VIEW' if o.type == 'V' else 'TABLE'))
            self.conn.execute('DROP %s %s' % ('TABLE' if want == 'U' else 'VIEW', q(o.physical)))
            for t in ('_ms_column', '_ms_index', '_ms_index_column', '_ms_identity'):
                self.conn.execute('DELETE FROM %s WHERE object_id = ?' % t, (o.object_id,))
            self.conn.execute('DELETE FROM _ms_object WHERE object_id = ? OR parent_object_id = ?',
                              (o.object_id, o.object_id))
            self.s.server.set_identity((self.s.dbname.lower(), o.object_id), None, force=True)
        refresh_catalog_tables(self.conn, self.s.dbname)

    def drop_schema(self, st):
        cat = self.s.catalog()
        for parts in st.names:
            name = parts[-1]
            sid = cat.schemas.get(name.lower())
            if sid is None:
                if st.if_exists:
                    continue
                raise SqlError(3701, 11, "Cannot drop the schema '%s', because it does not exist or you do not "
                               "have permission." % name)
            if sid[0] < 5 or sid[0] >= 16384:
                raise SqlError(3708, 16, "Cannot drop the schema '%s' because it is a system schema." % name)
            if self.conn.execute('SELECT 1 FROM _ms_object WHERE schema_id = ?', (sid[0],)).fetchone():
                raise SqlError(3729, 16, "Cannot drop schema '%s' because it is being referenced by object." % name)
            self.conn.execute('DELETE FROM _ms_schema WHERE schema_id = ?', (sid[0],))
        refresh_catalog_tables(self.conn, self.s.dbname)

    # ---------------------------------------------------------------- views, schemas
    def create_view(self, st):
        cat = self.s.catalog()
        schema, name = self.split_name(st.name)
        sid, schema = self.schema_id(cat, schema)
        existing = cat.find(schema, name)
        if existing is not None:
            if not st.or_alter or existing.type != 'V':
                raise SqlError(2714, 16, "There is already an object named '%s' in the database." % name)
            self.drop_objects(P.DropObjects('VIEW', [[schema, name]], False))
        comp = Compiler(self.s.compile_context())
        sql, cols = comp.nested_query(st.query)
        meta = comp.meta_for(cols)
        if comp.params:
            raise SqlError(4121 if False else 50000, 16, "Variables are not allowed in views.")
        names = st.columns or [c[0] for c in cols]
        if len(names) != len(cols):
            raise SqlError(8159, 16, "'%s' has fewer columns than were specified in the column list." % name)
        for i, n in enumerate(names):
            if not n:
                raise SqlError(4511, 16, "Create View or Function failed because no column name was specified for "
                               "column %d." % (i + 1))
        if len(set(n.lower() for n in names)) != len(names):
            raise SqlError(4506, 16, "Column names in each view or function must be unique.")
        if '"temp".' in sql or 'temp."' in sql:
            raise SqlError(50000, 16, "Views over server-wide catalog views are not supported by this server.")
        oid = new_object_id(self.conn)
        created = now_text()
        wrapped = 'SELECT %s FROM (%s)' % (', '.join('%s AS %s' % (q(c[0]) if c[0] and not st.columns else
                                                                   q('_c%d' % (i + 1)), q(n))
                                                     for i, (c, n) in enumerate(zip(cols, names))), sql)
        if st.columns or any(not c[0] for c in cols):
            sql2, _ = Compiler(self.s.compile_context()).nested_query(st.query, force_aliases=True)
            wrapped = 'SELECT %s FROM (%s)' % (', '.join('%s AS %s' % (q('_c%d' % (i + 1)), q(n))
                                                         for i, n in enumerate(names)), sql2)
        self.conn.execute('CREATE VIEW %s AS %s' % (q(physical_name(schema, name)), wrapped))
        definition = 'CREATE VIEW %s AS %s' % ('.'.join('[%s]' % p for p in st.name), st.text)
        self.conn.execute('INSERT INTO _ms_object VALUES (?,?,?,?,?,?,?,?)', (oid, sid, name, 'V', 0, definition,
                                                                            created, created))
        for i, (n, (_, t), (nullable, _)) in enumerate(zip(names, cols, meta)):
            t = t or SqlType('nvarchar', 4000)
            if t.name == 'sql_variant':
                t = SqlType('nvarchar', 4000)
            self.conn.execute('INSERT INTO _ms_column VALUES (?,?,?,?,?,?,?,?,?,?)',
                              (oid, i + 1, n, t.sql(), int(nullable), 0, None, None, None, 0))
        refresh_catalog_tables(self.conn, self.s.dbname)

    def create_schema(self, st):
        cat = self.s.catalog()
        if st.name.lower() in cat.schemas:
            raise SqlError(2714, 16, "There is already an object named '%s' in the database." % st.name)
        sid = max([s for s, _ in cat.schemas.values() if s < 16384] + [4]) + 1
        self.conn.execute('INSERT INTO _ms_schema VALUES (?, ?)', (sid, st.name))
        refresh_catalog_tables(self.conn, self.s.dbname)

    # ---------------------------------------------------------------- ALTER TABLE
    def alter_table(self, st):
        cat = self.s.catalog()
        schema, name = self.split_name(st.name)
        o = cat.find(schema, name)
        if o is None or o.type != 'U':
            raise SqlError(4902, 16, "Cannot find the object \"%s\" because it does not exist or you do not have "
                           "permissions." % '.'.join(st.name))
        conn = self.conn
        label = '%s.%s.%s' % (self.s.dbname, o.schema, o.name)
        if st.action == 'ADD':
            next_id = max([c.column_id for c in o.columns] + [0]) + 1
            for cd in st.columns:
                if o.column(cd.name) is not None:
                    raise SqlError(2705, 16, "Column names in each table must be unique. Column name '%s' in table "
                                   "'%s' is specified more than once." % (cd.name, o.name))
                if cd.identity is not None or cd.pk or cd.unique:
                    raise SqlError(50000, 16, "ALTER TABLE ADD with IDENTITY, PRIMARY KEY or UNIQUE is not "
                                   "supported by this server.")
                nullable = cd.nullable is not False
                decl = '%s %s' % (q(cd.name), sqlite_decl(cd.type))
                default_def = None
                dobj = 0
                if cd.default is not None:
                    default_def = render_default(cd.default)
                    expr = self.default_expr(cd, label)
                    if not _is_constant_sql(expr):
                        raise SqlError(50000, 16, "ALTER TABLE ADD with a non-constant default is not supported "
                                       "by this server.")
                    decl += ' DEFAULT (%s)' % expr
                    dobj = new_object_id(conn)
                    dname = cd.default_name or system_name('DF', o.name, cd.name)
                    self.check_free(cat, o.schema, dname)
                    conn.execute('INSERT INTO _ms_object VALUES (?,?,?,?,?,?,?,?)',
                                 (dobj, o.schema_id, dname, 'D', o.object_id, default_def, now_text(), now_text()))
                if not nullable:
                    if cd.default is None and conn.execute('SELECT 1 FROM %s LIMIT 1' % q(o.physical)).fetchone():
                        raise SqlError(4901, 16, "ALTER TABLE only allows columns to be added that can contain "
                                       "nulls, or have a DEFAULT definition specified, or the column being added "
                                       "is an identity or timestamp column, or alternatively if none of the previous "
                                       "conditions are satisfied the table must be empty to allow addition of this "
                                       "column. Column '%s' cannot be added to non-empty table '%s' because it does "
                                       "not satisfy these conditions." % (cd.name, o.name))
                    decl += ' NOT NULL' + ('' if cd.default is not None else " DEFAULT ''")
                conn.execute('ALTER TABLE %s ADD COLUMN %s' % (q(o.physical), decl))
                conn.execute('INSERT INTO _ms_column VALUES (?,?,?,?,?,?,?,?,?,?)', (
                    o.object_id, next_id, cd.name, cd.type.sql(), int(nullable), 0, None, None, default_def, dobj))
                next_id += 1
            for tc in st.constraints:
                if tc.kind not in ('PK', 'UQ'):
                    continue
                cname = tc.name or system_name(tc.kind, o.name)
                self.check_free(cat, o.schema, cname)
                if tc.kind == 'PK' and any(ix.is_primary_key for ix in o.indexes):
                    raise SqlError(1779, 16, "Table '%s' already has a primary key defined on it." % o.name)
                cids = []
                for cn in tc.columns:
                    c = o.column(cn)
                    if c is None:
                        raise SqlError(1911, 16, "Column name '%s' does not exist in the target table or view." % cn)
                    if tc.kind == 'PK' and c.nullable:
                        raise SqlError(8111, 16, "Cannot define PRIMARY KEY constraint on nullable column in "
                                       "table '%s'." % o.name)
                    cids.append(c.column_id)
                coid = new_object_id(conn)
                conn.execute('INSERT INTO _ms_object VALUES (?,?,?,?,?,?,?,?)',
                             (coid, o.schema_id, cname, tc.kind, o.object_id, None, now_text(), now_text()))
                clustered = tc.kind == 'PK' and tc.clustered and not any(ix.type == 1 for ix in o.indexes)
                iid = 1 if clustered else max([ix.index_id for ix in o.indexes] + [1]) + 1
                self.add_index(o.object_id, iid, cname, 1 if clustered else 2, True, tc.kind == 'PK',
                               tc.kind == 'UQ', coid, cids, tc.descending)
                try:
                    conn.execute('CREATE UNIQUE INDEX %s ON %s (%s)' % (
                        q('%d:%s' % (o.object_id, cname)), q(o.physical), key_list(tc.columns, tc.descending)))
                except Exception as e:
                    if 'UNIQUE' in str(e):
                        raise SqlError(1505, 16, "The CREATE UNIQUE INDEX statement terminated because a duplicate "
                                       "key was found for the object name '%s.%s' and the index name '%s'."
                                       % (o.schema, o.name, cname))
                    raise
        elif st.action == 'DROP':
            for cname in st.drop_constraints:
                found = cat.constraint_names.get((o.schema.lower(), cname.lower()))
                if found is None or found[2] != o.object_id:
                    raise SqlError(3728, 16, "'%s' is not a constraint." % cname)
                coid, ctype, _ = found
                if ctype in ('PK', 'UQ'):
                    ix = next(i for i in o.indexes if i.constraint_object_id == coid)
                    try:
                        conn.execute('DROP INDEX %s' % q('%d:%s' % (o.object_id, ix.name)))
                    except Exception:
                        raise SqlError(50000, 16, "Dropping a constraint declared in CREATE TABLE is not supported "
                                       "by this server.")
                    conn.execute('DELETE FROM _ms_index WHERE object_id = ? AND index_id = ?',
                                 (o.object_id, ix.index_id))
                    conn.execute('DELETE FROM _ms_index_column WHERE object_id = ? AND index_id = ?',
                                 (o.object_id, ix.index_id))
                elif ctype == 'D':
                    conn.execute('UPDATE _ms_column SET default_def = NULL, default_object_id = 0 WHERE '
                                 'default_object_id = ?', (coid,))
                conn.execute('DELETE FROM _ms_object WHERE object_id = ?', (coid,))
            for cname in st.drop_columns:
                c = o.column(cname)
                if c is None:
                    raise SqlError(4924, 16, "ALTER TABLE DROP COLUMN failed because column '%s' does not exist in "
                                   "table '%s'." % (cname, o.name))
                for ix in o.indexes:
                    if c.column_id in ix.column_ids:
                        raise SqlError(5074, 16, "The index '%s' is dependent on column '%s'." % (ix.name, c.name))
                conn.execute('ALTER TABLE %s DROP COLUMN %s' % (q(o.physical), q(c.name)))
                conn.execute('DELETE FROM _ms_column WHERE object_id = ? AND column_id = ?',
                             (o.object_id, c.column_id))
                if c.default_object_id:
                    conn.execute('DELETE FROM _ms_object WHERE object_id = ?', (c.default_object_id,))
        elif st.action == 'ALTER':
            cd = st.alter_column
            c = o.column(cd.name)
            if c is None:
                raise SqlError(4924, 16, "ALTER TABLE ALTER COLUMN failed because column '%s' does not exist in "
                               "table '%s'." % (cd.name, o.name))
            nullable = cd.nullable is not False
            conn.execute('UPDATE _ms_column SET type = ?, is_nullable = ? WHERE object_id = ? AND column_id = ?',
                         (cd.type.sql(), int(nullable), o.object_id, c.column_id))
        refresh_catalog_tables(conn, self.s.dbname)


def _is_constant_sql(s):
    return s == 'NULL' or s[:1] in "'-0123456789X" and '(' not in s
