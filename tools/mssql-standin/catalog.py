"""Per-database catalog kept inside each SQLite file.

Private tables (_ms_*) hold the T-SQL truth (declared types, identity, defaults, indexes); the SQL Server
catalog views (sys.*, INFORMATION_SCHEMA.*) are real SQLite tables named exactly like them ("sys.objects"),
rebuilt from the private tables after every DDL statement so that clients can query them with any SQL."""

import datetime as _dt
import os
import random
import re
import sqlite3
import threading

from standin_errors import SqlError
from standin_types import SqlType, parse_type_text, SYSTEM_TYPE_IDS, CHAR_TYPES, UNI_TYPES, ServedVersion

SYSNAME = SqlType('nvarchar', 128)
T_INT = SqlType('int')
T_SMALLINT = SqlType('smallint')
T_TINYINT = SqlType('tinyint')
T_BIT = SqlType('bit')
T_DATETIME = SqlType('datetime')


def nv(n):
    return SqlType('nvarchar', n)


def vc(n):
    return SqlType('varchar', n)


OBJECT_COLS = [('name', SYSNAME), ('object_id', T_INT), ('principal_id', T_INT), ('schema_id', T_INT),
               ('parent_object_id', T_INT), ('type', SqlType('char', 2)), ('type_desc', nv(60)),
               ('create_date', T_DATETIME), ('modify_date', T_DATETIME), ('is_ms_shipped', T_BIT),
               ('is_published', T_BIT), ('is_schema_published', T_BIT)]

SYSTEM_VIEWS = {
    ('sys', 'schemas'): [('name', SYSNAME), ('schema_id', T_INT), ('principal_id', T_INT)],
    ('sys', 'objects'): OBJECT_COLS,
    ('sys', 'all_objects'): OBJECT_COLS,
    ('sys', 'tables'): OBJECT_COLS + [('lob_data_space_id', T_INT), ('max_column_id_used', T_INT),
                                      ('temporal_type', T_TINYINT), ('is_memory_optimized', T_BIT)],
    ('sys', 'views'): OBJECT_COLS + [('with_check_option', T_BIT)],
    ('sys', 'columns'): [('object_id', T_INT), ('name', SYSNAME), ('column_id', T_INT),
                         ('system_type_id', T_TINYINT), ('user_type_id', T_INT), ('max_length', T_SMALLINT),
                         ('precision', T_TINYINT), ('scale', T_TINYINT), ('collation_name', SYSNAME),
                         ('is_nullable', T_BIT), ('is_ansi_padded', T_BIT), ('is_rowguidcol', T_BIT),
                         ('is_identity', T_BIT), ('is_computed', T_BIT), ('is_filestream', T_BIT),
                         ('is_replicated', T_BIT), ('is_sparse', T_BIT), ('default_object_id', T_INT),
                         ('rule_object_id', T_INT)],
    ('sys', 'identity_columns'): [('object_id', T_INT), ('name', SYSNAME), ('column_id', T_INT),
                                  ('system_type_id', T_TINYINT), ('user_type_id', T_INT),
                                  ('max_length', T_SMALLINT), ('precision', T_TINYINT), ('scale', T_TINYINT),
                                  ('is_nullable', T_BIT), ('is_identity', T_BIT),
                                  ('seed_value', SqlType('sql_variant')), ('increment_value', SqlType('sql_variant')),
                                  ('last_value', SqlType('sql_variant'))],
    ('sys', 'indexes'): [('object_id', T_INT), ('name', SYSNAME), ('index_id', T_INT), ('type', T_TINYINT),
                         ('type_desc', nv(60)), ('is_unique', T_BIT), ('data_space_id', T_INT),
                         ('ignore_dup_key', T_BIT), ('is_primary_key', T_BIT), ('is_unique_constraint', T_BIT),
                         ('fill_factor', T_TINYINT), ('is_padded', T_BIT), ('is_disabled', T_BIT),
                         ('is_hypothetical', T_BIT), ('allow_row_locks', T_BIT), ('allow_page_locks', T_BIT),
                         ('has_filter', T_BIT), ('filter_definition', nv(-1))],
    ('sys', 'index_columns'): [('object_id', T_INT), ('index_id', T_INT), ('index_column_id', T_INT),
                               ('column_id', T_INT), ('key_ordinal', T_TINYINT), ('partition_ordinal', T_TINYINT),
                               ('is_descending_key', T_BIT), ('is_included_column', T_BIT)],
    ('sys', 'types'): [('name', SYSNAME), ('system_type_id', T_TINYINT), ('user_type_id', T_INT),
                       ('schema_id', T_INT), ('principal_id', T_INT), ('max_length', T_SMALLINT),
                       ('precision', T_TINYINT), ('scale', T_TINYINT), ('collation_name', SYSNAME),
                       ('is_nullable', T_BIT), ('is_user_defined', T_BIT), ('is_assembly_type', T_BIT),
                       ('default_object_id', T_INT), ('rule_object_id', T_INT), ('is_table_type', T_BIT)],
    ('sys', 'default_constraints'): OBJECT_COLS + [('parent_column_id', T_INT), ('definition', nv(-1)),
                                                   ('is_system_named', T_BIT)],
    ('sys', 'key_constraints'): OBJECT_COLS + [('unique_index_id', T_INT), ('is_system_named', T_BIT)],
    ('sys', 'sysobjects'): [('name', SYSNAME), ('id', T_INT), ('xtype', SqlType('char', 2)), ('uid', T_SMALLINT),
                            ('parent_obj', T_INT), ('crdate', T_DATETIME), ('type', SqlType('char', 2))],
    ('sys', 'syscolumns'): [('name', SYSNAME), ('id', T_INT), ('xtype', T_TINYINT), ('length', T_SMALLINT),
                            ('colid', T_SMALLINT), ('prec', T_SMALLINT), ('scale', T_INT), ('isnullable', T_INT),
                            ('status', T_TINYINT)],
    ('INFORMATION_SCHEMA', 'SCHEMATA'): [('CATALOG_NAME', SYSNAME), ('SCHEMA_NAME', SYSNAME),
                                         ('SCHEMA_OWNER', SYSNAME), ('DEFAULT_CHARACTER_SET_CATALOG', SYSNAME),
                                         ('DEFAULT_CHARACTER_SET_SCHEMA', SYSNAME),
                                         ('DEFAULT_CHARACTER_SET_NAME', SYSNAME)],
    ('INFORMATION_SCHEMA', 'TABLES'): [('TABLE_CATALOG', SYSNAME), ('TABLE_SCHEMA', SYSNAME),
                                       ('TABLE_NAME', SYSNAME), ('TABLE_TYPE', vc(10))],
    ('INFORMATION_SCHEMA', 'VIEWS'): [('TABLE_CATALOG', SYSNAME), ('TABLE_SCHEMA', SYSNAME),
                                      ('TABLE_NAME', SYSNAME), ('VIEW_DEFINITION', nv(4000)),
                                      ('CHECK_OPTION', vc(7)), ('IS_UPDATABLE', vc(2))],
    ('INFORMATION_SCHEMA', 'COLUMNS'): [
        ('TABLE_CATALOG', SYSNAME), ('TABLE_SCHEMA', SYSNAME), ('TABLE_NAME', SYSNAME), ('COLUMN_NAME', SYSNAME),
        ('ORDINAL_POSITION', T_INT), ('COLUMN_DEFAULT', nv(4000)), ('IS_NULLABLE', vc(3)), ('DATA_TYPE', SYSNAME),
        ('CHARACTER_MAXIMUM_LENGTH', T_INT), ('CHARACTER_OCTET_LENGTH', T_INT), ('NUMERIC_PRECISION', T_TINYINT),
        ('NUMERIC_PRECISION_RADIX', T_SMALLINT), ('NUMERIC_SCALE', T_INT), ('DATETIME_PRECISION', T_SMALLINT),
        ('CHARACTER_SET_CATALOG', SYSNAME), ('CHARACTER_SET_SCHEMA', SYSNAME), ('CHARACTER_SET_NAME', SYSNAME),
        ('COLLATION_CATALOG', SYSNAME), ('COLLATION_SCHEMA', SYSNAME), ('COLLATION_NAME', SYSNAME),
        ('DOMAIN_CATALOG', SYSNAME), ('DOMAIN_SCHEMA', SYSNAME), ('DOMAIN_NAME', SYSNAME)],
    ('INFORMATION_SCHEMA', 'TABLE_CONSTRAINTS'): [
        ('CONSTRAINT_CATALOG', SYSNAME), ('CONSTRAINT_SCHEMA', SYSNAME), ('CONSTRAINT_NAME', SYSNAME),
        ('TABLE_CATALOG', SYSNAME), ('TABLE_SCHEMA', SYSNAME), ('TABLE_NAME', SYSNAME),
        ('CONSTRAINT_TYPE', vc(11)), ('IS_DEFERRABLE', vc(2)), ('INITIALLY_DEFERRED', vc(2))],
    ('INFORMATION_SCHEMA', 'KEY_COLUMN_USAGE'): [
        ('CONSTRAINT_CATALOG', SYSNAME), ('CONSTRAINT_SCHEMA', SYSNAME), ('CONSTRAINT_NAME', SYSNAME),
        ('TABLE_CATALOG', SYSNAME), ('TABLE_SCHEMA', SYSNAME), ('TABLE_NAME', SYSNAME), ('COLUMN_NAME', SYSNAME),
        ('ORDINAL_POSITION', T_INT)],
}

# Server-wide views: materialised per connection as TEMP tables when a statement names them.
SERVER_VIEWS = {
    ('sys', 'databases'): [('name', SYSNAME), ('database_id', T_INT), ('source_database_id', T_INT),
                           ('owner_sid', SqlType('varbinary', 85)), ('create_date', T_DATETIME),
                           ('compatibility_level', T_TINYINT), ('collation_name', SYSNAME),
                           ('user_access', T_TINYINT), ('state', T_TINYINT), ('state_desc', nv(60)),
                           ('recovery_model_desc', nv(60))],
    ('sys', 'sysdatabases'): [('name', SYSNAME), ('dbid', T_SMALLINT), ('sid', SqlType('varbinary', 85)),
                              ('mode', T_SMALLINT), ('status', T_INT), ('status2', T_INT), ('crdate', T_DATETIME),
                              ('reserved', T_DATETIME), ('category', T_INT), ('cmptlevel', T_TINYINT),
                              ('filename', nv(260)), ('version', T_SMALLINT)],
}

# SQL Server 2000's INFORMATION_SCHEMA.SCHEMATA lists databases, not schemas: it is server-wide in that version.
# Its temp table has a name of its own so that it never hides the database's own SCHEMATA table.
SERVER_VIEWS_2000 = {('INFORMATION_SCHEMA', 'SCHEMATA'): SYSTEM_VIEWS[('INFORMATION_SCHEMA', 'SCHEMATA')]}

# Old compatibility names that SQL Server resolves in any schema context (dbo.sysobjects, sysdatabases).
COMPAT_NAMES = {'sysobjects': ('sys', 'sysobjects'), 'syscolumns': ('sys', 'syscolumns'),
                'sysdatabases': ('sys', 'sysdatabases')}

FIXED_SCHEMAS = [(1, 'dbo'), (2, 'guest'), (3, 'INFORMATION_SCHEMA'), (4, 'sys'), (16384, 'db_owner'),
                 (16385, 'db_accessadmin'), (16386, 'db_securityadmin'), (16387, 'db_ddladmin'),
                 (16389, 'db_backupoperator'), (16390, 'db_datareader'), (16391, 'db_datawriter'),
                 (16392, 'db_denydatareader'), (16393, 'db_denydatawriter')]

SYSTEM_DATABASES = ['master', 'tempdb', 'model', 'msdb']

PRIVATE_DDL = [
    'CREATE TABLE IF NOT EXISTS _ms_schema(schema_id INTEGER PRIMARY KEY, name TEXT COLLATE NOCASE UNIQUE)',
    'CREATE TABLE IF NOT EXISTS _ms_object(object_id INTEGER PRIMARY KEY, schema_id INT, name TEXT COLLATE NOCASE,'
    ' type TEXT, parent_object_id INT, definition TEXT, create_date TEXT, modify_date TEXT)',
    'CREATE TABLE IF NOT EXISTS _ms_column(object_id INT, column_id INT, name TEXT COLLATE NOCASE, type TEXT,'
    ' is_nullable INT, is_identity INT, seed INT, increment INT, default_def TEXT, default_object_id INT,'
    ' PRIMARY KEY(object_id, column_id))',
    'CREATE TABLE IF NOT EXISTS _ms_index(object_id INT, index_id INT, name TEXT COLLATE NOCASE, type INT,'
    ' is_unique INT, is_primary_key INT, is_unique_constraint INT, constraint_object_id INT,'
    ' PRIMARY KEY(object_id, index_id))',
    'CREATE TABLE IF NOT EXISTS _ms_index_column(object_id INT, index_id INT, index_column_id INT, column_id INT,'
    ' key_ordinal INT, is_descending_key INT, is_included_column INT)',
    'CREATE TABLE IF NOT EXISTS _ms_identity(object_id INTEGER PRIMARY KEY, last_value INT)',
]


def q(name):
    """Quotes a SQLite identifier."""
    return '"' + name.replace('"', '""') + '"'


def physical_name(schema, name):
    return '%s.%s' % (schema, name)


def sqlite_decl(t):
    """SQLite column declaration (affinity and collation) for a T-SQL type."""
    n = t.name
    if n in ('int', 'bigint', 'smallint', 'tinyint', 'bit'):
        return 'INT'
    if n in ('decimal', 'numeric', 'money', 'smallmoney'):
        return 'TEXT COLLATE MSDEC'
    if n in ('float', 'real'):
        return 'REAL'
    if n in CHAR_TYPES and n != 'sql_variant':
        return 'TEXT COLLATE NOCASE'
    if n == 'uniqueidentifier':
        return 'TEXT COLLATE NOCASE'
    if n in ('binary', 'varbinary', 'image', 'timestamp'):
        return 'BLOB'
    if n == 'sql_variant':
        return 'ANY'
    return 'TEXT'


def now_text():
    n = _dt.datetime.now()
    return n.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (n.microsecond // 1000)


class ColumnInfo:
    __slots__ = ('column_id', 'name', 'type', 'nullable', 'identity', 'default_def', 'default_object_id')

    def __init__(self, column_id, name, typ, nullable=True, identity=None, default_def=None, default_object_id=0):
        self.column_id = column_id
        self.name = name
        self.type = typ
        self.nullable = nullable
        self.identity = identity
        self.default_def = default_def
        self.default_object_id = default_object_id


class ObjectInfo:
    __slots__ = ('object_id', 'schema', 'schema_id', 'name', 'type', 'columns', 'physical', 'definition', 'indexes',
                 'database', 'system', 'result_meta')

    def __init__(self, object_id, schema, schema_id, name, typ, columns, physical, definition=None, system=False):
        self.object_id = object_id
        self.schema = schema
        self.schema_id = schema_id
        self.name = name
        self.type = typ
        self.columns = columns
        self.physical = physical
        self.definition = definition
        self.indexes = []
        self.database = None
        self.system = system
        # a CTE's (nullable, identity) per column name, taken from its query
        self.result_meta = None

    def column(self, name):
        ln = name.lower()
        for c in self.columns:
            if c.name.lower() == ln:
                return c
        return None


class IndexInfo:
    __slots__ = ('index_id', 'name', 'type', 'is_unique', 'is_primary_key', 'is_unique_constraint', 'column_ids',
                 'constraint_object_id')


class Catalog:
    """A snapshot of one database's catalog, loaded from its private tables."""

    def __init__(self, dbname, conn, alias='main'):
        self.dbname = dbname
        self.alias = alias
        pre = '' if alias == 'main' else q(alias) + '.'
        self.schemas = {}
        self.schema_ids = {}
        for sid, name in conn.execute('SELECT schema_id, name FROM %s_ms_schema' % pre):
            self.schemas[name.lower()] = (sid, name)
            self.schema_ids[sid] = name
        self.objects = {}
        self.by_id = {}
        self.constraint_names = {}
        cols = {}
        for oid, cid, name, typ, nullable, ident, seed, inc, ddef, dobj in conn.execute(
                'SELECT object_id, column_id, name, type, is_nullable, is_identity, seed, increment, default_def,'
                ' default_object_id FROM %s_ms_column ORDER BY object_id, column_id' % pre):
            cols.setdefault(oid, []).append(ColumnInfo(cid, name, parse_type_text(typ), bool(nullable),
                                                       (seed, inc) if ident else None, ddef, dobj or 0))
        for oid, sid, name, typ, parent, definition in conn.execute(
                'SELECT object_id, schema_id, name, type, parent_object_id, definition FROM %s_ms_object' % pre):
            schema = self.schema_ids.get(sid, 'dbo')
            if typ in ('U', 'V'):
                o = ObjectInfo(oid, schema, sid, name, typ, cols.get(oid, []), physical_name(schema, name),
                               definition)
                o.database = dbname
                self.objects[(schema.lower(), name.lower())] = o
                self.by_id[oid] = o
            else:
                self.constraint_names[(schema.lower(), name.lower())] = (oid, typ, parent)
        for oid, iid, name, typ, uniq, pk, uqc, coid in conn.execute(
                'SELECT object_id, index_id, name, type, is_unique, is_primary_key, is_unique_constraint,'
                ' constraint_object_id FROM %s_ms_index ORDER BY object_id, index_id' % pre):
            o = self.by_id.get(oid)
            if o is None:
                continue
            ix = IndexInfo()
            ix.index_id, ix.name, ix.type, ix.is_unique, ix.is_primary_key = iid, name, typ, bool(uniq), bool(pk)
            ix.is_unique_constraint, ix.constraint_object_id = bool(uqc), coid
            ix.column_ids = []
            o.indexes.append(ix)
        for oid, iid, cid in conn.execute('SELECT object_id, index_id, column_id FROM %s_ms_index_column '
                                          'ORDER BY object_id, index_id, key_ordinal' % pre):
            o = self.by_id.get(oid)
            if o is None:
                continue
            for ix in o.indexes:
                if ix.index_id == iid:
                    ix.column_ids.append(cid)

    def find(self, schema, name):
        return self.objects.get((schema.lower(), name.lower()))

    def any_object_named(self, schema, name):
        key = (schema.lower(), name.lower())
        return key in self.objects or key in self.constraint_names


def system_object(schema, name, cols, physical=None):
    o = ObjectInfo(-abs(hash((schema, name))) % 1000000, schema, 4 if schema == 'sys' else 3, name, 'V',
                   [ColumnInfo(i + 1, c, t) for i, (c, t) in enumerate(cols)],
                   physical or physical_name(schema, name), system=True)
    o.database = None
    return o


SYSTEM_OBJECTS = {(s.lower(), n.lower()): system_object(s, n, c) for (s, n), c in SYSTEM_VIEWS.items()}
SERVER_OBJECTS = {(s.lower(), n.lower()): system_object(s, n, c) for (s, n), c in SERVER_VIEWS.items()}
SERVER_OBJECTS_2000 = {(s.lower(), n.lower()): system_object(s, n, c, 'server.' + physical_name(s, n))
                       for (s, n), c in SERVER_VIEWS_2000.items()}


def ensure_structure(conn):
    """Creates the private tables and the catalog tables of a new database file."""
    for ddl in PRIVATE_DDL:
        conn.execute(ddl)
    for sid, name in FIXED_SCHEMAS:
        conn.execute('INSERT OR IGNORE INTO _ms_schema(schema_id, name) VALUES (?, ?)', (sid, name))
    for (schema, name), cols in SYSTEM_VIEWS.items():
        conn.execute('CREATE TABLE IF NOT EXISTS %s (%s)' % (
            q(physical_name(schema, name)), ', '.join('%s %s' % (q(c), sqlite_decl(t)) for c, t in cols)))


def new_object_id(conn):
    while True:
        oid = random.randint(100000000, 2100000000)
        if not conn.execute('SELECT 1 FROM _ms_object WHERE object_id = ?', (oid,)).fetchone():
            return oid


TYPE_DESC = {'U': 'USER_TABLE', 'V': 'VIEW', 'PK': 'PRIMARY_KEY_CONSTRAINT', 'UQ': 'UNIQUE_CONSTRAINT',
             'D': 'DEFAULT_CONSTRAINT', 'F': 'FOREIGN_KEY_CONSTRAINT', 'C': 'CHECK_CONSTRAINT'}


def refresh_catalog_tables(conn, dbname):
    """Rebuilds the materialised catalog views from the private tables (after DDL)."""
    cat = Catalog(dbname, conn)
    objs = list(conn.execute('SELECT object_id, schema_id, name, type, parent_object_id, definition, create_date,'
                             ' modify_date FROM _ms_object'))
    rows = {}

    def add(key, row):
        rows.setdefault(key, []).append(row)
    for sid, name in conn.execute('SELECT schema_id, name FROM _ms_schema ORDER BY schema_id'):
        add(('sys', 'schemas'), (name, sid, 1 if sid < 16384 else sid))
        add(('INFORMATION_SCHEMA', 'SCHEMATA'), (dbname, name, name if sid != 1 else 'dbo', None, None, 'iso_1'))
    for oid, sid, name, typ, parent, definition, cdate, mdate in objs:
        base = (name, oid, None, sid, parent or 0, typ, TYPE_DESC.get(typ, typ), cdate, mdate, 0, 0, 0)
        add(('sys', 'objects'), base)
        add(('sys', 'all_objects'), base)
        add(('sys', 'sysobjects'), (name, oid, typ, 1, parent or 0, cdate, typ if typ in ('U', 'V') else typ[:1]))
        schema = cat.schema_ids.get(sid, 'dbo')
        if typ == 'U':
            o = cat.by_id[oid]
            add(('sys', 'tables'), base + (0, len(o.columns), 0, 0))
            add(('INFORMATION_SCHEMA', 'TABLES'), (dbname, schema, name, 'BASE TABLE'))
        elif typ == 'V':
            add(('sys', 'views'), base + (0,))
            add(('INFORMATION_SCHEMA', 'TABLES'), (dbname, schema, name, 'VIEW'))
            add(('INFORMATION_SCHEMA', 'VIEWS'), (dbname, schema, name, (definition or '')[:4000], 'NONE', 'NO'))
        elif typ in ('PK', 'UQ'):
            parent_o = cat.by_id.get(parent)
            index_id = 0
            if parent_o:
                for ix in parent_o.indexes:
                    if ix.constraint_object_id == oid:
                        index_id = ix.index_id
                add(('INFORMATION_SCHEMA', 'TABLE_CONSTRAINTS'), (
                    dbname, schema, name, dbname, parent_o.schema, parent_o.name,
                    'PRIMARY KEY' if typ == 'PK' else 'UNIQUE', 'NO', 'NO'))
                for ix in parent_o.indexes:
                    if ix.constraint_object_id == oid:
                        for pos, cid in enumerate(ix.column_ids):
                            col = next(c for c in parent_o.columns if c.column_id == cid)
                            add(('INFORMATION_SCHEMA', 'KEY_COLUMN_USAGE'), (
                                dbname, schema, name, dbname, parent_o.schema, parent_o.name, col.name, pos + 1))
            add(('sys', 'key_constraints'), base + (index_id, 1 if name.startswith(('PK__', 'UQ__')) else 0))
        elif typ == 'D':
            parent_o = cat.by_id.get(parent)
            pcol = 0
            if parent_o:
                for c in parent_o.columns:
                    if c.default_object_id == oid:
                        pcol = c.column_id
            add(('sys', 'default_constraints'), base + (pcol, definition, 1 if name.startswith('DF__') else 0))
    for o in cat.by_id.values():
        for c in o.columns:
            t = c.type
            tid = SYSTEM_TYPE_IDS.get(t.name, 231)
            collation = 'SQL_Latin1_General_CP1_CI_AS' if t.name in CHAR_TYPES and t.name != 'sql_variant' else None
            add(('sys', 'columns'), (o.object_id, c.name, c.column_id, tid, tid, t.max_length(),
                                     t.catalog_precision(), t.catalog_scale(), collation, int(c.nullable), 1, 0,
                                     int(c.identity is not None), 0, 0, 0, 0, c.default_object_id, 0))
            add(('sys', 'syscolumns'), (c.name, o.object_id, tid, t.max_length(), c.column_id,
                                        t.catalog_precision(), t.catalog_scale(), int(c.nullable), 0))
            if c.identity is not None:
                add(('sys', 'identity_columns'), (o.object_id, c.name, c.column_id, tid, tid, t.max_length(),
                                                  t.catalog_precision(), t.catalog_scale(), 0, 1,
                                                  c.identity[0], c.identity[1], None))
            add(('INFORMATION_SCHEMA', 'COLUMNS'), (
                dbname, o.schema, o.name, c.name, c.column_id, c.default_def, 'YES' if c.nullable else 'NO',
                t.name, t.info_char_max(), t.info_octet_len(), t.info_numeric_precision(), t.info_radix(),
                t.info_numeric_scale(), t.info_datetime_precision(),
                None, None, ('UNICODE' if t.name in UNI_TYPES else 'iso_1') if t.name in CHAR_TYPES else None,
                None, None, collation, None, None, None))
        if o.type == 'U':
            has_clustered = any(ix.type == 1 for ix in o.indexes)
            if not has_clustered:
                add(('sys', 'indexes'), (o.object_id, None, 0, 0, 'HEAP', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, None))
            for ix in o.indexes:
                add(('sys', 'indexes'), (o.object_id, ix.name, ix.index_id, ix.type,
                                         'CLUSTERED' if ix.type == 1 else 'NONCLUSTERED', int(ix.is_unique), 1, 0,
                                         int(ix.is_primary_key), int(ix.is_unique_constraint), 0, 0, 0, 0, 1, 1, 0,
                                         None))
    for oid, iid, icid, cid, ko, desc, inc in conn.execute(
            'SELECT object_id, index_id, index_column_id, column_id, key_ordinal, is_descending_key,'
            ' is_included_column FROM _ms_index_column ORDER BY object_id, index_id, index_column_id'):
        add(('sys', 'index_columns'), (oid, iid, icid, cid, ko, 0, desc, inc))
    for tname, tid in sorted(SYSTEM_TYPE_IDS.items(), key=lambda x: x[1]):
        t = parse_type_text(tname if tname not in ('decimal', 'numeric') else tname + '(18,0)')
        if tname in ('varchar', 'char', 'binary', 'varbinary'):
            t = SqlType(tname, 8000)
        elif tname in ('nvarchar', 'nchar'):
            t = SqlType(tname, 4000)
        collation = 'SQL_Latin1_General_CP1_CI_AS' if tname in CHAR_TYPES and tname != 'sql_variant' else None
        add(('sys', 'types'), (tname, tid, tid, 4, None, t.max_length(), t.catalog_precision(), t.catalog_scale(),
                               collation, 1, 0, 0, 0, 0, 0))
    add(('sys', 'types'), ('sysname', 231, 256, 4, None, 256, 0, 0, 'SQL_Latin1_General_CP1_CI_AS', 0, 0, 0, 0, 0, 0))
    for (schema, name), cols in SYSTEM_VIEWS.items():
        pn = q(physical_name(schema, name))
        conn.execute('DELETE FROM %s' % pn)
        data = rows.get((schema, name))
        if data:
            conn.executemany('INSERT INTO %s VALUES (%s)' % (pn, ','.join('?' * len(cols))), data)


class Server:
    """State shared by all connections: configuration, database files, identity counters."""

    def __init__(self, data_dir, user, password, version_2000=False):
        self.data_dir = os.path.abspath(data_dir)
        self.user = user
        self.password = password
        self.version_2000 = version_2000
        ServedVersion.version_2000 = version_2000
        self.lock = threading.RLock()
        self.identity = {}
        self.spid_counter = 50
        os.makedirs(self.data_dir, exist_ok=True)
        for name in SYSTEM_DATABASES:
            if self.database_file(name) is None:
                self.create_database_file(name)

    def next_spid(self):
        with self.lock:
            self.spid_counter += 1
            return self.spid_counter

    # version texts
    def product_version(self):
        return '8.00.2039' if self.version_2000 else '16.0.1000.6'

    def version_text(self):
        if self.version_2000:
            return ('Microsoft SQL Server  2000 - 8.00.2039 (Intel X86) \n\tMay  3 2005 23:18:38 \n\t'
                    'Copyright (c) 1988-2003 Microsoft Corporation\n\tStandard Edition on Windows NT 5.2 '
                    '(Build 3790: Service Pack 2)\n')
        return ('Microsoft SQL Server 2022 (RTM) - 16.0.1000.6 (X64) \n\tOct  8 2022 05:58:25 \n\t'
                'Copyright (C) 2022 Microsoft Corporation\n\tDeveloper Edition (64-bit) on Linux '
                '(Debian GNU/Linux 12 (bookworm)) <X64>')

    def loginack_version(self):
        return bytes([8, 0, 0x07, 0xf7]) if self.version_2000 else bytes([16, 0, 0x03, 0xe8])

    # database files
    def database_names(self):
        names = []
        for f in sorted(os.listdir(self.data_dir)):
            if f.endswith('.mdf.sqlite'):
                names.append(f[:-len('.mdf.sqlite')])
        return names

    def database_file(self, name):
        low = name.lower()
        for n in self.database_names():
            if n.lower() == low:
                return os.path.join(self.data_dir, n + '.mdf.sqlite'), n
        return None

    def database_list(self):
        """[(name, dbid, create_date)] with system databases first, as sysdatabases shows them."""
        names = self.database_names()
        out = []
        for i, n in enumerate(SYSTEM_DATABASES):
            if n in names:
                out.append((n, i + 1, self._ctime(n)))
        users = [n for n in names if n not in SYSTEM_DATABASES]
        users.sort(key=lambda n: (self._ctime(n), n.lower()))
        for i, n in enumerate(users):
            out.append((n, 5 + i, self._ctime(n)))
        return out

    def _ctime(self, name):
        p = os.path.join(self.data_dir, name + '.mdf.sqlite')
        try:
            ts = os.stat(p).st_mtime if False else os.stat(p).st_ctime
        except OSError:
            ts = 0
        d = _dt.datetime.fromtimestamp(ts)
        return d.strftime('%Y-%m-%d %H:%M:%S.') + '%03d' % (d.microsecond // 1000)

    def create_database_file(self, name):
        if not re.match(r'^[^/\\\x00]+$', name) or name in ('.', '..'):
            raise SqlError(15151, 16, "Cannot create database '%s'." % name)
        with self.lock:
            if self.database_file(name) is not None:
                raise SqlError(1801, 16, "Database '%s' already exists. Choose a different database name." % name)
            path = os.path.join(self.data_dir, name + '.mdf.sqlite')
            conn = sqlite3.connect(path, isolation_level=None)
            try:
                conn.execute('PRAGMA journal_mode=WAL')
                conn.execute('BEGIN')
                ensure_structure(conn)
                refresh_catalog_tables(conn, name)
                conn.execute('COMMIT')
            finally:
                conn.close()
            return path

    def drop_database_file(self, name):
        with self.lock:
            found = self.database_file(name)
            if found is None:
                raise SqlError(3701, 11, "Cannot drop the database '%s', because it does not exist or you do not "
                               "have permission." % name)
            if found[1].lower() in SYSTEM_DATABASES:
                raise SqlError(3708, 16, "Cannot drop the database '%s' because it is a system database." % name)
            for suffix in ('', '-wal', '-shm'):
                try:
                    os.remove(found[0] + suffix)
                except OSError:
                    pass

    # identity counters shared by every connection, as identity values are never rolled back
    def next_identity(self, key, seed, inc):
        with self.lock:
            last = self.identity.get(key)
            v = seed if last is None else last + inc
            self.identity[key] = v
            return v

    def identity_known(self, key):
        return key in self.identity

    def set_identity(self, key, value, inc=1, force=False):
        with self.lock:
            last = self.identity.get(key)
            if force or last is None or (inc > 0 and value > last) or (inc < 0 and value < last):
                self.identity[key] = value
