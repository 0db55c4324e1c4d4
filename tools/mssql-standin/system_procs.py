"""The catalog stored procedures ODBC drivers call (SQLTables, SQLColumns, SQLStatistics, ...)."""

import re

from standin_errors import SqlError
from standin_types import SqlType, UNI_TYPES

SYSNAME = SqlType('nvarchar', 128)
SMALLINT = SqlType('smallint')
INT = SqlType('int')
TINYINT = SqlType('tinyint')


def vc(n):
    return SqlType('varchar', n)


def bind_args(args, names):
    """Maps procedure arguments (named or positional) onto the parameter names."""
    out = {n: None for n in names}
    pos = 0
    for name, v, t, _ in args:
        if name:
            key = name.lstrip('@').lower()
            if key not in out:
                raise SqlError(8145, 16, "%s is not a parameter for this procedure." % name)
            out[key] = v
        else:
            if pos >= len(names):
                raise SqlError(8144, 16, "Procedure or function has too many arguments specified.")
            out[names[pos]] = v
            pos += 1
    return out


def like(pattern, value, use_pattern=True):
    if pattern is None or pattern == '':
        return True
    if not use_pattern:
        return pattern.lower() == value.lower()
    rx = ''
    i = 0
    while i < len(pattern):
        c = pattern[i]
        if c == '[' and i + 2 < len(pattern) and pattern[i + 2] == ']':
            rx += re.escape(pattern[i + 1])
            i += 3
            continue
        if c == '\\' and i + 1 < len(pattern):
            rx += re.escape(pattern[i + 1])
            i += 2
            continue
        rx += '.*' if c == '%' else '.' if c == '_' else re.escape(c)
        i += 1
    return re.match('^' + rx + '$', value, re.IGNORECASE | re.DOTALL) is not None


ODBC_TYPES = {
    'char': 1, 'varchar': 12, 'nchar': -8, 'nvarchar': -9, 'text': -1, 'ntext': -10, 'int': 4, 'bigint': -5,
    'smallint': 5, 'tinyint': -6, 'bit': -7, 'decimal': 3, 'numeric': 2, 'money': 3, 'smallmoney': 3, 'float': 6,
    'real': 7, 'datetime': 93, 'smalldatetime': 93, 'datetime2': 93, 'date': 91, 'time': -154,
    'datetimeoffset': -155, 'binary': -2, 'varbinary': -3, 'image': -4, 'timestamp': -2, 'uniqueidentifier': -11,
    'xml': -152, 'sql_variant': -150,
}


def odbc_size(t):
    """(PRECISION, LENGTH) of sp_columns."""
    n = t.name
    if n in ('char', 'varchar', 'binary', 'varbinary'):
        if t.length == -1:
            return 2147483647, 2147483647
        return t.length, t.length
    if n in ('nchar', 'nvarchar'):
        if t.length == -1:
            return 1073741823, 2147483646
        return t.length, t.length * 2
    table = {'int': (10, 4), 'bigint': (19, 8), 'smallint': (5, 2), 'tinyint': (3, 1), 'bit': (1, 1),
             'money': (19, 21), 'smallmoney': (10, 12), 'float': (15, 8), 'real': (7, 4), 'datetime': (23, 16),
             'smalldatetime': (16, 16), 'date': (10, 6), 'text': (2147483647, 2147483647),
             'ntext': (1073741823, 2147483646), 'image': (2147483647, 2147483647), 'timestamp': (8, 8),
             'uniqueidentifier': (36, 16), 'xml': (0, 0), 'sql_variant': (8000, 8000)}
    if n in table:
        return table[n]
    if n in ('decimal', 'numeric'):
        return t.precision, t.precision + 2
    if n == 'time':
        return 8 + (t.scale + 1 if t.scale else 0), 12
    if n == 'datetime2':
        return 19 + (t.scale + 1 if t.scale else 0), 16
    if n == 'datetimeoffset':
        return 26 + (t.scale + 1 if t.scale else 0), 20
    return 0, 0


def datetime_sub(t):
    return {'datetime': (9, 3), 'smalldatetime': (9, 3), 'datetime2': (9, 3), 'date': (9, 1)}.get(t.name)


def objects(s, qualifier, owner, name, use_pattern=True):
    if qualifier and qualifier.lower() != s.dbname.lower():
        return []
    cat = s.catalog()
    out = []
    for o in sorted(cat.by_id.values(), key=lambda o: (o.schema.lower(), o.name.lower())):
        if like(owner, o.schema, use_pattern) and like(name, o.name, use_pattern):
            out.append(o)
    return out


def sp_tables(s, args):
    a = bind_args(args, ['table_name', 'table_owner', 'table_qualifier', 'table_type', 'fusepattern'])
    types = None
    if a['table_type']:
        types = set(x.strip().strip("'").upper() for x in a['table_type'].split(','))
    use_pattern = a['fusepattern'] in (None, 1, '1')
    rows = []
    cat = s.catalog()
    if a['table_qualifier'] == '%' and not a['table_owner'] and not a['table_name']:
        for n, _, _ in s.server.database_list():
            rows.append((n, None, None, None, None))
    elif a['table_owner'] == '%' and not a['table_name'] and not a['table_qualifier']:
        for sid, name in sorted(cat.schema_ids.items()):
            rows.append((None, name, None, None, None))
    elif a['table_type'] == '%' and not a['table_name'] and not a['table_owner']:
        for t in ('SYSTEM TABLE', 'TABLE', 'VIEW'):
            rows.append((None, None, None, t, None))
    else:
        for o in objects(s, a['table_qualifier'], a['table_owner'], a['table_name'], use_pattern):
            ttype = 'TABLE' if o.type == 'U' else 'VIEW'
            if types is not None and ttype not in types:
                continue
            rows.append((s.dbname, o.schema, o.name, ttype, None))
        if types is None or 'SYSTEM TABLE' in types:
            pass
        rows.sort(key=lambda r: (r[3] or '', r[0] or '', r[1] or '', r[2] or ''))
    cols = [('TABLE_QUALIFIER', SYSNAME), ('TABLE_OWNER', SYSNAME), ('TABLE_NAME', SYSNAME),
            ('TABLE_TYPE', vc(32)), ('REMARKS', vc(254))]
    return [(cols, rows)]


def sp_columns(s, args):
    a = bind_args(args, ['table_name', 'table_owner', 'table_qualifier', 'column_name', 'odbcver'])
    rows = []
    odbc3 = a['odbcver'] in (3, '3')
    for o in objects(s, a['table_qualifier'], a['table_owner'], a['table_name']):
        for c in o.columns:
            if not like(a['column_name'], c.name):
                continue
            t = c.type
            dtype = ODBC_TYPES.get(t.name, -9)
            if not odbc3 and dtype == 93:
                dtype = 11
            if not odbc3 and dtype == 91:
                dtype = 9
            prec, length = odbc_size(t)
            scale = t.catalog_scale() if t.name not in ('char', 'varchar', 'nchar', 'nvarchar', 'binary',
                                                         'varbinary', 'text', 'ntext', 'image', 'xml',
                                                         'uniqueidentifier', 'float', 'real', 'bit') else None
            if t.name in ('int', 'bigint', 'smallint', 'tinyint', 'bit'):
                scale = 0
            radix = 10 if t.name in ('int', 'bigint', 'smallint', 'tinyint', 'decimal', 'numeric', 'money',
                                     'smallmoney', 'float', 'real', 'bit') else None
            sub = datetime_sub(t)
            type_name = t.name + (' identity' if c.identity is not None else '')
            octet = length if t.name in ('char', 'varchar', 'nchar', 'nvarchar', 'binary', 'varbinary', 'text',
                                         'ntext', 'image') else None
            rows.append((s.dbname, o.schema, o.name, c.name, dtype, type_name, prec, length, scale, radix,
                         int(c.nullable), None, c.default_def, sub[0] if sub else dtype, sub[1] if sub else None,
                         octet, c.column_id, 'YES' if c.nullable else 'NO',
                         {'int': 56, 'bigint': 108, 'varchar': 39, 'nvarchar': 39}.get(t.name, 0)))
    cols = [('TABLE_QUALIFIER', SYSNAME), ('TABLE_OWNER', SYSNAME), ('TABLE_NAME', SYSNAME),
            ('COLUMN_NAME', SYSNAME), ('DATA_TYPE', SMALLINT), ('TYPE_NAME', SYSNAME), ('PRECISION', INT),
            ('LENGTH', INT), ('SCALE', SMALLINT), ('RADIX', SMALLINT), ('NULLABLE', SMALLINT),
            ('REMARKS', vc(254)), ('COLUMN_DEF', SqlType('nvarchar', 4000)), ('SQL_DATA_TYPE', SMALLINT),
            ('SQL_DATETIME_SUB', SMALLINT), ('CHAR_OCTET_LENGTH', INT), ('ORDINAL_POSITION', INT),
            ('IS_NULLABLE', vc(254)), ('SS_DATA_TYPE', TINYINT)]
    return [(cols, rows)]


def sp_statistics(s, args):
    a = bind_args(args, ['table_name', 'table_owner', 'table_qualifier', 'index_name', 'is_unique', 'accuracy'])
    rows = []
    for o in objects(s, a['table_qualifier'], a['table_owner'], a['table_name'], False):
        if o.type != 'U':
            continue
        rows.append((s.dbname, o.schema, o.name, None, None, None, 0, None, None, None, None, None, None))
        for ix in sorted(o.indexes, key=lambda i: (not i.is_unique, i.name.lower())):
            if a['is_unique'] == 'Y' and not ix.is_unique:
                continue
            if a['index_name'] and not like(a['index_name'], ix.name):
                continue
            for pos, cid in enumerate(ix.column_ids):
                col = next(c for c in o.columns if c.column_id == cid)
                rows.append((s.dbname, o.schema, o.name, 0 if ix.is_unique else 1, o.name, ix.name,
                             1 if ix.type == 1 else 3, pos + 1, col.name, 'A', None, None, None))
    cols = [('TABLE_QUALIFIER', SYSNAME), ('TABLE_OWNER', SYSNAME), ('TABLE_NAME', SYSNAME),
            ('NON_UNIQUE', SMALLINT), ('INDEX_QUALIFIER', SYSNAME), ('INDEX_NAME', SYSNAME), ('TYPE', SMALLINT),
            ('SEQ_IN_INDEX', SMALLINT), ('COLUMN_NAME', SYSNAME), ('COLLATION', SqlType('char', 1)),
            ('CARDINALITY', INT), ('PAGES', INT), ('FILTER_CONDITION', vc(128))]
    return [(cols, rows)]


def sp_pkeys(s, args):
    a = bind_args(args, ['table_name', 'table_owner', 'table_qualifier'])
    rows = []
    for o in objects(s, a['table_qualifier'], a['table_owner'], a['table_name'], False):
        for ix in o.indexes:
            if ix.is_primary_key:
                for pos, cid in enumerate(ix.column_ids):
                    col = next(c for c in o.columns if c.column_id == cid)
                    rows.append((s.dbname, o.schema, o.name, col.name, pos + 1, ix.name))
    cols = [('TABLE_QUALIFIER', SYSNAME), ('TABLE_OWNER', SYSNAME), ('TABLE_NAME', SYSNAME),
            ('COLUMN_NAME', SYSNAME), ('KEY_SEQ', SMALLINT), ('PK_NAME', SYSNAME)]
    return [(cols, rows)]


def sp_special_columns(s, args):
    a = bind_args(args, ['table_name', 'table_owner', 'table_qualifier', 'col_type', 'scope', 'nullable',
                         'odbcver'])
    rows = []
    if (a['col_type'] or 'R') == 'R':
        for o in objects(s, a['table_qualifier'], a['table_owner'], a['table_name'], False):
            best = next((ix for ix in o.indexes if ix.is_primary_key), None) or \
                next((ix for ix in o.indexes if ix.is_unique), None)
            if best is None:
                continue
            for cid in best.column_ids:
                c = next(c for c in o.columns if c.column_id == cid)
                prec, length = odbc_size(c.type)
                rows.append((1, c.name, ODBC_TYPES.get(c.type.name, -9), c.type.name, prec, length,
                             c.type.catalog_scale(), 1))
    cols = [('SCOPE', SMALLINT), ('COLUMN_NAME', SYSNAME), ('DATA_TYPE', SMALLINT), ('TYPE_NAME', SYSNAME),
            ('PRECISION', INT), ('LENGTH', INT), ('SCALE', SMALLINT), ('PSEUDO_COLUMN', SMALLINT)]
    return [(cols, rows)]


def sp_fkeys(s, args):
    cols = [(n, SYSNAME) for n in ('PKTABLE_QUALIFIER', 'PKTABLE_OWNER', 'PKTABLE_NAME', 'PKCOLUMN_NAME',
                                   'FKTABLE_QUALIFIER', 'FKTABLE_OWNER', 'FKTABLE_NAME', 'FKCOLUMN_NAME')]
    cols += [('KEY_SEQ', SMALLINT), ('UPDATE_RULE', SMALLINT), ('DELETE_RULE', SMALLINT), ('FK_NAME', SYSNAME),
             ('PK_NAME', SYSNAME), ('DEFERRABILITY', SMALLINT)]
    return [(cols, [])]


def sp_server_info(s, args):
    cols = [('attribute_id', INT), ('attribute_name', vc(60)), ('attribute_value', vc(255))]
    rows = [(1, 'DBMS_NAME', 'Microsoft SQL Server'), (2, 'DBMS_VER', s.server.version_text().split('\n')[0]),
            (10, 'OWNER_TERM', 'owner'), (11, 'TABLE_TERM', 'table'), (12, 'MAX_OWNER_NAME_LENGTH', '128'),
            (16, 'IDENTIFIER_CASE', 'MIXED'), (18, 'COLLATION_SEQ', 'charset=iso_1 sort_order=nocase_iso')]
    return [(cols, rows)]


def sp_datatype_info(s, args):
    cols = [('TYPE_NAME', SYSNAME), ('DATA_TYPE', SMALLINT), ('PRECISION', INT), ('LITERAL_PREFIX', vc(32)),
            ('LITERAL_SUFFIX', vc(32)), ('CREATE_PARAMS', vc(32)), ('NULLABLE', SMALLINT),
            ('CASE_SENSITIVE', SMALLINT), ('SEARCHABLE', SMALLINT), ('UNSIGNED_ATTRIBUTE', SMALLINT),
            ('MONEY', SMALLINT), ('AUTO_INCREMENT', SMALLINT), ('LOCAL_TYPE_NAME', SYSNAME),
            ('MINIMUM_SCALE', SMALLINT), ('MAXIMUM_SCALE', SMALLINT), ('SQL_DATA_TYPE', SMALLINT),
            ('SQL_DATETIME_SUB', SMALLINT), ('NUM_PREC_RADIX', INT), ('INTERVAL_PRECISION', SMALLINT),
            ('USERTYPE', SMALLINT)]
    a = bind_args(args, ['data_type', 'odbcver'])
    from standin_types import make_type
    rows = []
    for name in ('bit', 'tinyint', 'bigint', 'image', 'varbinary', 'binary', 'text', 'char', 'numeric', 'decimal',
                 'int', 'smallint', 'float', 'real', 'varchar', 'datetime', 'date', 'time', 'datetime2',
                 'uniqueidentifier', 'ntext', 'nvarchar', 'nchar', 'money', 'smallmoney'):
        t = make_type(name, [38, 0] if name in ('decimal', 'numeric') else
                      ([8000] if name in ('varchar', 'char', 'binary', 'varbinary') else
                       [4000] if name in ('nvarchar', 'nchar') else []))
        dt = ODBC_TYPES[name]
        if a['data_type'] not in (None, 0) and int(a['data_type']) != dt:
            continue
        prec, _ = odbc_size(t)
        quote = "'" if name in ('char', 'varchar', 'text', 'nchar', 'nvarchar', 'ntext', 'datetime', 'date',
                                'time', 'datetime2', 'uniqueidentifier') else None
        prefix = ('N' + "'" if name in UNI_TYPES else quote) if quote else ('0x' if name in (
            'binary', 'varbinary', 'image') else None)
        rows.append((name, dt, prec, prefix, quote, 'max length' if name in (
            'char', 'varchar', 'nchar', 'nvarchar', 'binary', 'varbinary') else
            'precision,scale' if name in ('decimal', 'numeric') else None, 1, 0, 3, None, 0, 0, name, 0,
            t.catalog_scale(), dt, None, 10 if prec else None, None, None))
    rows.sort(key=lambda r: (r[1], r[0]))
    return [(cols, rows)]


PROCS = {
    'sp_tables': sp_tables, 'sp_columns': sp_columns, 'sp_columns_100': sp_columns,
    'sp_statistics': sp_statistics, 'sp_statistics_100': sp_statistics, 'sp_pkeys': sp_pkeys,
    'sp_special_columns': sp_special_columns, 'sp_special_columns_100': sp_special_columns, 'sp_fkeys': sp_fkeys,
    'sp_server_info': sp_server_info, 'sp_datatype_info': sp_datatype_info,
    'sp_datatype_info_100': sp_datatype_info,
}
