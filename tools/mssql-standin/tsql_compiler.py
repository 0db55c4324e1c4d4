"""Compiles parsed T-SQL into SQLite SQL, resolving names against the catalog and typing every result column."""

from standin_errors import SqlError
from standin_types import (SqlType, D, convert, make_type, INT_TYPES, EXACT_TYPES, APPROX_TYPES, DATE_TYPES,
                           CHAR_TYPES, UNI_TYPES, BIN_TYPES, INT_RANGES, python_type_guess, utf16_len)
from catalog import q, SYSTEM_OBJECTS, SERVER_OBJECTS, SERVER_OBJECTS_2000, COMPAT_NAMES
from sqlfuncs import canonical_datepart
import tsql_parser as P

T_INT = SqlType('int')
T_BIGINT = SqlType('bigint')
T_BIT = SqlType('bit')
T_FLOAT = SqlType('float')
T_DATETIME = SqlType('datetime')
T_NUM38 = SqlType('numeric', None, 38, 0)

PRECEDENCE = ['sql_variant', 'xml', 'datetimeoffset', 'datetime2', 'datetime', 'smalldatetime', 'date', 'time',
              'float', 'real', 'decimal', 'numeric', 'money', 'smallmoney', 'bigint', 'int', 'smallint', 'tinyint',
              'bit', 'ntext', 'text', 'image', 'timestamp', 'uniqueidentifier', 'nvarchar', 'nchar', 'varchar',
              'char', 'varbinary', 'binary']
PREC_RANK = {n: i for i, n in enumerate(PRECEDENCE)}


def higher(a, b):
    if a is None:
        return b
    if b is None:
        return a
    return a if PREC_RANK.get(a.name, 99) <= PREC_RANK.get(b.name, 99) else b


def sql_str(s):
    return "'" + s.replace("'", "''") + "'"


def sql_literal(v):
    if v is None:
        return 'NULL'
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        r = repr(v)
        if r in ('inf', '-inf', 'nan'):
            return '9e999' if r == 'inf' else '-9e999' if r == '-inf' else 'NULL'
        return r
    if isinstance(v, (bytes, bytearray)):
        return "X'" + bytes(v).hex() + "'"
    return sql_str(str(v))


def tcode(t):
    return sql_str(t.sql()) if t is not None else "''"


def decimal_lit_type(text):
    s = text.lstrip('-+')
    ip, _, fp = s.partition('.')
    ip = ip.lstrip('0')
    p = max(len(ip) + len(fp), 1)
    return SqlType('numeric', None, min(max(p, len(fp)), 38), min(len(fp), 38))


def exact_params(t):
    """(precision, scale) of a type taking part in decimal arithmetic."""
    n = t.name
    if n in ('decimal', 'numeric'):
        return t.precision, t.scale
    if n == 'money':
        return 19, 4
    if n == 'smallmoney':
        return 10, 4
    return {'bigint': (19, 0), 'int': (10, 0), 'smallint': (5, 0), 'tinyint': (3, 0), 'bit': (1, 0)}.get(n, (18, 0))


def decimal_result(op, a, b):
    if a.name in ('money', 'smallmoney') and b.name in ('money', 'smallmoney', 'int', 'smallint', 'tinyint',
                                                        'bigint', 'bit') or \
            b.name in ('money', 'smallmoney') and a.name in ('int', 'smallint', 'tinyint', 'bigint', 'bit'):
        return SqlType('money')
    p1, s1 = exact_params(a)
    p2, s2 = exact_params(b)
    if op in ('+', '-'):
        s = max(s1, s2)
        p = s + max(p1 - s1, p2 - s2) + 1
    elif op == '*':
        p, s = p1 + p2 + 1, s1 + s2
    elif op == '/':
        s = max(6, s1 + p2 + 1)
        p = p1 - s1 + s2 + s
    else:
        s = max(s1, s2)
        p = min(p1 - s1, p2 - s2) + s
    if p > 38:
        integral = p - s
        s = max(min(s, 38 - integral), min(s, 6))
        p = 38
    return SqlType('numeric', None, p, s)


# What a result column tells the client beside its type: (nullable, identity).
NULLABLE = (True, False)


class Source:
    __slots__ = ('alias', 'ref', 'columns', 'obj', 'meta', 'outer')

    def __init__(self, alias, ref, columns, obj=None, meta=None):
        self.alias = alias
        self.ref = ref
        self.columns = columns
        self.obj = obj
        # column name (lower case) -> (nullable, identity); unknown columns are nullable
        self.meta = meta or {}
        # the null-supplying side of an outer join: every column may be NULL
        self.outer = False

    def column_meta(self, name):
        nullable, identity = self.meta.get(name.lower(), NULLABLE)
        return (nullable or self.outer, identity)


def object_meta(obj):
    if obj.result_meta is not None:
        return obj.result_meta
    return {c.name.lower(): (c.nullable, c.identity is not None) for c in obj.columns}


class Scope:
    def __init__(self, sources, parent=None, aliases=None):
        self.sources = sources
        self.parent = parent
        self.aliases = aliases or {}


class Compiled:
    """A compiled statement: SQLite text plus what the executor needs to run and describe it."""

    def __init__(self, kind, sql, columns=None):
        self.kind = kind
        self.sql = sql
        self.columns = columns
        self.params = set()
        self.assign_vars = None
        self.target = None
        self.identity = None
        self.value_rows = None
        self.key_columns = None
        self.server_views = False
        self.truncate_identity = None
        self.meta = None


class Compiler:
    def __init__(self, ctx):
        self.ctx = ctx
        self.params = set()
        self.server_views = False
        self.ctes = [{}]
        # (nullable, identity) of each column of the query compiled last
        self.last_meta = []

    # ------------------------------------------------------------ names
    def resolve_object(self, parts, for_write=False):
        """Returns (ObjectInfo, sqlite reference, default exposed alias)."""
        written = '.'.join(parts)
        parts = list(parts)
        if len(parts) == 4:
            parts = parts[1:]
        db = None
        if len(parts) == 3:
            db, schema, name = parts
        elif len(parts) == 2:
            schema, name = parts
        else:
            schema, name = '', parts[0]
            for level in reversed(self.ctes):
                cte = level.get(name.lower())
                if cte is not None:
                    return cte, q(cte.name), cte.name
        if name.startswith('#'):
            raise SqlError(50000, 16, "Temporary tables are not supported by this server.")
        schema_l = (schema or 'dbo').lower()
        key = (schema_l, name.lower())
        if name.lower() in COMPAT_NAMES and schema_l in ('dbo', 'sys'):
            key = tuple(x.lower() for x in COMPAT_NAMES[name.lower()])
        if self.ctx.server.version_2000 and key in SERVER_OBJECTS_2000 and not for_write:
            self.server_views = True
            o = SERVER_OBJECTS_2000[key]
            return o, 'temp.' + q(o.physical), o.name
        if key in SERVER_OBJECTS and not for_write:
            if db is not None and self.ctx.find_database(db) is None:
                raise SqlError(208, 16, "Invalid object name '%s'." % written)
            if key[1] == 'databases' and self.ctx.server.version_2000:
                raise SqlError(208, 16, "Invalid object name '%s'." % written)
            self.server_views = True
            o = SERVER_OBJECTS[key]
            return o, 'temp.' + q(o.physical), o.name
        cat, alias = self.ctx.catalog_for(db)
        if cat is None:
            raise SqlError(208, 16, "Invalid object name '%s'." % written)
        prefix = '' if alias == 'main' else q(alias) + '.'
        if key in SYSTEM_OBJECTS and not for_write:
            if self.ctx.server.version_2000 and key[0] == 'sys' and key[1] not in ('sysobjects', 'syscolumns'):
                raise SqlError(208, 16, "Invalid object name '%s'." % written)
            o = SYSTEM_OBJECTS[key]
            return o, prefix + q(o.physical), o.name
        o = cat.find(schema or 'dbo', name)
        if o is None:
            raise SqlError(208, 16, "Invalid object name '%s'." % written)
        return o, prefix + q(o.physical), o.name

    def var(self, name):
        v = self.ctx.variables.get(name.lower())
        if v is None:
            raise SqlError(137, 15, 'Must declare the scalar variable "%s".' % name)
        self.params.add(name.lower())
        return ':v_' + name.lower()[1:], v[0]

    # ------------------------------------------------------------ expressions
    def expr(self, e, scope):
        m = getattr(self, 'x_' + type(e).__name__)
        return m(e, scope)

    def x_Paren(self, e, scope):
        s, t = self.expr(e.expr, scope)
        return '(' + s + ')', t

    def x_Lit(self, e, scope):
        k = e.kind
        if k == 'int':
            v = int(e.value)
            if -2147483648 <= v <= 2147483647:
                return str(v), T_INT
            if -9223372036854775808 <= v <= 9223372036854775807:
                return str(v), T_BIGINT
            return sql_str(e.value.lstrip('+')), decimal_lit_type(e.value)
        if k == 'dec':
            t = decimal_lit_type(e.value)
            return sql_str(convert(e.value, t)), t
        if k == 'money':
            return sql_str(convert(e.value, SqlType('money'))), SqlType('money')
        if k == 'float':
            return repr(float(e.value)), T_FLOAT
        if k == 'str':
            return sql_str(e.value), SqlType('varchar', max(len(e.value), 1) if len(e.value) <= 8000 else -1)
        if k == 'nstr':
            n = utf16_len(e.value)
            return sql_str(e.value), SqlType('nvarchar', max(n, 1) if n <= 4000 else -1)
        if k == 'bin':
            return "X'" + e.value.hex() + "'", SqlType('varbinary', max(len(e.value), 1) if len(e.value) <= 8000
                                                      else -1)
        if k == 'null':
            return 'NULL', None
        raise SqlError(102, 15, "Incorrect syntax near '%s'." % e.value)

    def x_Var(self, e, scope):
        return self.var(e.name)

    def x_SysVar(self, e, scope):
        v, t = self.ctx.sysvar(e.name)
        return sql_literal(v), t

    def x_Col(self, e, scope):
        src, cname, ctype = self.resolve_column(e, scope)
        return src.ref + '.' + q(cname), ctype

    def resolve_column(self, e, scope):
        """The source, name and type of a column reference."""
        parts = e.parts
        col = parts[-1]
        if len(parts) == 1:
            s = scope
            while s is not None:
                found = []
                for src in s.sources:
                    for cname, ctype in src.columns:
                        if cname.lower() == col.lower():
                            found.append((src, cname, ctype))
                            break
                if len(found) > 1:
                    raise SqlError(209, 16, "Ambiguous column name '%s'." % col)
                if found:
                    return found[0]
                s = s.parent
            raise SqlError(207, 16, "Invalid column name '%s'." % col)
        qual = parts[-2].lower()
        s = scope
        while s is not None:
            for src in s.sources:
                if src.alias.lower() == qual:
                    for cname, ctype in src.columns:
                        if cname.lower() == col.lower():
                            return src, cname, ctype
                    raise SqlError(207, 16, "Invalid column name '%s'." % col)
            s = s.parent
        raise SqlError(4104, 16, 'The multi-part identifier "%s" could not be bound.' % '.'.join(parts))

    def item_meta(self, e, scope):
        """(nullable, identity) of a select-list expression, as far as SQL Server's binder knows them."""
        while isinstance(e, P.Paren):
            e = e.expr
        if isinstance(e, P.Col):
            src, cname, _ = self.resolve_column(e, scope)
            return src.column_meta(cname)
        if isinstance(e, P.Lit):
            return (e.kind == 'null', False)
        if isinstance(e, P.Func) and e.name == 'ISNULL' and len(e.args) == 2 and e.over is None:
            return (self.item_meta(e.args[1], scope)[0], False)
        return NULLABLE

    def x_Star(self, e, scope):
        raise SqlError(102, 15, "Incorrect syntax near '*'.")

    def x_Unary(self, e, scope):
        s, t = self.expr(e.expr, scope)
        if e.op == 'NOT':
            return 'NOT (' + s + ')', T_BIT
        if e.op == '-':
            if t is not None and t.name in EXACT_TYPES:
                return '_ms_neg(' + s + ')', t
            return '-(' + s + ')', t
        if e.op == '~':
            return '~(' + s + ')', t
        return s, t

    def x_Binary(self, e, scope):
        op = e.op
        if op in ('AND', 'OR'):
            a, _ = self.expr(e.left, scope)
            b, _ = self.expr(e.right, scope)
            return '(%s %s %s)' % (a, op, b), T_BIT
        if op in ('=', '<>', '<', '>', '<=', '>='):
            a, b = self.coerce_pair(e.left, e.right, scope)
            (sa, ta), (sb, tb) = a, b
            coll = ''
            if ta is not None and tb is not None and ta.name in CHAR_TYPES and tb.name in CHAR_TYPES:
                coll = ' COLLATE NOCASE'
            return '(%s %s %s%s)' % (sa, op, sb, coll), T_BIT
        sa, ta = self.expr(e.left, scope)
        sb, tb = self.expr(e.right, scope)
        if op in ('&', '|', '^'):
            if op == '^':
                return '((%s | %s) - (%s & %s))' % (sa, sb, sa, sb), higher(ta, tb)
            return '(%s %s %s)' % (sa, op, sb), higher(ta, tb)
        return self.arith(op, sa, ta, sb, tb)

    def arith(self, op, sa, ta, sb, tb):
        na = ta.name if ta is not None else None
        nb = tb.name if tb is not None else None
        if op == '+':
            a_chr = na in CHAR_TYPES
            b_chr = nb in CHAR_TYPES
            if (a_chr and (b_chr or tb is None)) or (b_chr and ta is None):
                t = self._concat_type(ta, tb)
                return '(%s || %s)' % (sa, sb), t
            if na in BIN_TYPES and nb in BIN_TYPES:
                return '(CAST(%s AS BLOB) || CAST(%s AS BLOB))' % (sa, sb), SqlType('varbinary', -1)
            if na in DATE_TYPES and nb not in DATE_TYPES:
                return '_ms_dateadd(%s, %s, %s, %s)' % (sql_str('day'), sb, sa, tcode(ta)), ta
            if nb in DATE_TYPES and na not in DATE_TYPES:
                return '_ms_dateadd(%s, %s, %s, %s)' % (sql_str('day'), sa, sb, tcode(tb)), tb
            if ta is None or tb is None:
                return '_ms_plus(%s, %s, %s, %s)' % (sa, sb, tcode(ta), tcode(tb)), higher(ta, tb)
        if op == '-' and na in DATE_TYPES and nb not in DATE_TYPES:
            return '_ms_dateadd(%s, -(%s), %s, %s)' % (sql_str('day'), sb, sa, tcode(ta)), ta
        if na in APPROX_TYPES or nb in APPROX_TYPES:
            t = T_FLOAT
            if na in EXACT_TYPES or nb in EXACT_TYPES or op in ('/', '%'):
                return '_ms_arith(%s, %s, %s, %s, %s, %s)' % (sql_str(op), sa, sb, tcode(ta), tcode(tb),
                                                              tcode(t)), t
            return '(%s %s %s)' % (sa, op, sb), t
        if na in EXACT_TYPES or nb in EXACT_TYPES or (na in CHAR_TYPES and nb in EXACT_TYPES):
            ta2 = ta if ta is not None and ta.name not in CHAR_TYPES else SqlType('numeric', None, 18, 0)
            tb2 = tb if tb is not None and tb.name not in CHAR_TYPES else SqlType('numeric', None, 18, 0)
            t = decimal_result(op, ta2, tb2)
            return '_ms_arith(%s, %s, %s, %s, %s, %s)' % (sql_str(op), sa, sb, tcode(ta), tcode(tb), tcode(t)), t
        t = higher(ta, tb)
        if t is not None and t.name in CHAR_TYPES:
            t = T_INT
        if op == '/':
            return '_ms_idiv(%s, %s)' % (sa, sb), t
        if op == '%':
            return '_ms_imod(%s, %s)' % (sa, sb), t
        return '(%s %s %s)' % (sa, op, sb), t

    def _concat_type(self, ta, tb):
        uni = any(t is not None and t.name in UNI_TYPES for t in (ta, tb))
        la = ta.length if ta is not None and ta.length is not None else 4000
        lb = tb.length if tb is not None and tb.length is not None else 4000
        limit = 4000 if uni else 8000
        n = -1 if la == -1 or lb == -1 or la + lb > limit else la + lb
        return SqlType('nvarchar' if uni else 'varchar', n)

    def coerce_pair(self, left, right, scope):
        """Compiles two compared operands, converting a literal side to the other side's storage form."""
        sa, ta = self.expr(left, scope)
        sb, tb = self.expr(right, scope)
        sa2 = self._coerce_literal(left, sa, ta, tb)
        sb2 = self._coerce_literal(right, sb, tb, ta)
        if sa2 is sa and sb2 is sb and ta is not None and tb is not None and ta != tb:
            if ta.name in DATE_TYPES and tb.name in DATE_TYPES:
                if isinstance(right, P.Col) and not isinstance(left, P.Col):
                    sa2 = '_ms_conv(%s, %s, %s)' % (sa, tcode(tb), tcode(ta))
                else:
                    sb2 = '_ms_conv(%s, %s, %s)' % (sb, tcode(ta), tcode(tb))
            elif ta.name in DATE_TYPES and tb.name in CHAR_TYPES:
                sb2 = '_ms_conv(%s, %s, %s)' % (sb, tcode(ta), tcode(tb))
            elif tb.name in DATE_TYPES and ta.name in CHAR_TYPES:
                sa2 = '_ms_conv(%s, %s, %s)' % (sa, tcode(tb), tcode(ta))
        return (sa2, ta), (sb2, tb)

    def _coerce_literal(self, node, s, t, other):
        if other is None or not isinstance(node, P.Lit) or node.kind == 'null':
            return s
        on = other.name
        if on in DATE_TYPES or on == 'uniqueidentifier' or (on in EXACT_TYPES and node.kind in ('str', 'nstr')):
            target = other
            if on in DATE_TYPES and node.kind in ('str', 'nstr'):
                target = other
            return sql_literal(convert(node.value, target, t))
        if on in INT_TYPES and node.kind in ('str', 'nstr'):
            return sql_literal(convert(node.value, other, t))
        return s

    def x_IsNull(self, e, scope):
        s, _ = self.expr(e.expr, scope)
        return '(%s IS %sNULL)' % (s, 'NOT ' if e.negated else ''), T_BIT

    def x_Between(self, e, scope):
        (sa, ta), (sl, _) = self.coerce_pair(e.expr, e.low, scope)
        (_, _), (sh, _) = self.coerce_pair(e.expr, e.high, scope)
        return '(%s %sBETWEEN %s AND %s)' % (sa, 'NOT ' if e.negated else '', sl, sh), T_BIT

    def x_InList(self, e, scope):
        s, t = self.expr(e.expr, scope)
        if e.query is not None:
            sub, _ = self.nested_query(e.query, scope)
            return '(%s %sIN (%s))' % (s, 'NOT ' if e.negated else '', sub), T_BIT
        items = []
        for it in e.items:
            (_, _), (si, _) = self.coerce_pair(e.expr, it, scope)
            items.append(si)
        coll = ' COLLATE NOCASE' if t is not None and t.name in CHAR_TYPES else ''
        return '(%s%s %sIN (%s))' % (s, coll, 'NOT ' if e.negated else '', ', '.join(items)), T_BIT

    def x_Like(self, e, scope):
        s, _ = self.expr(e.expr, scope)
        p, _ = self.expr(e.pattern, scope)
        esc = None
        if e.escape is not None:
            esc, _ = self.expr(e.escape, scope)
        simple = isinstance(e.pattern, P.Lit) and e.pattern.kind in ('str', 'nstr') and '[' not in e.pattern.value
        neg = 'NOT ' if e.negated else ''
        if simple:
            return '(%s %sLIKE %s%s)' % (s, neg, p, ' ESCAPE ' + esc if esc else ''), T_BIT
        call = '_ms_like(%s, %s%s)' % (s, p, ', ' + esc if esc else '')
        return ('(NOT %s)' % call if e.negated else '(%s)' % call), T_BIT

    def x_Exists(self, e, scope):
        sub, _ = self.nested_query(e.query, scope)
        return 'EXISTS (%s)' % sub, T_BIT

    def x_Subquery(self, e, scope):
        sub, cols = self.nested_query(e.query, scope)
        t = cols[0][1] if cols else None
        return '(%s)' % sub, t

    def x_Case(self, e, scope):
        parts = ['CASE']
        t = None
        if e.operand is not None:
            s, ot = self.expr(e.operand, scope)
            parts.append(s)
            for c, v in e.whens:
                (_, _), (sc, _) = self.coerce_pair(e.operand, c, scope)
                sv, tv = self.expr(v, scope)
                t = higher(t, tv)
                parts.append('WHEN %s THEN %s' % (sc, sv))
        else:
            for c, v in e.whens:
                sc, _ = self.expr(c, scope)
                sv, tv = self.expr(v, scope)
                t = higher(t, tv)
                parts.append('WHEN %s THEN %s' % (sc, sv))
        if e.else_ is not None:
            se, te = self.expr(e.else_, scope)
            t = higher(t, te)
            parts.append('ELSE ' + se)
        parts.append('END')
        if t is not None and t.name in CHAR_TYPES:
            t = SqlType(t.name if t.name in ('varchar', 'nvarchar') else
                        ('nvarchar' if t.name in UNI_TYPES else 'varchar'), -1 if t.length == -1 else
                        (4000 if t.name in UNI_TYPES else 8000))
        return ' '.join(parts), t

    def x_Cast(self, e, scope):
        t = e.type
        style = None
        if e.style is not None:
            if not isinstance(e.style, P.Lit) or e.style.kind != 'int':
                raise SqlError(8116, 16, "Argument data type is invalid for argument 3 of convert function.")
            style = int(e.style.value)
        if isinstance(e.expr, P.Lit) and not e.try_:
            ls, lt = self.x_Lit(e.expr, scope)
            if e.expr.kind == 'null':
                return 'NULL', t
            src_val = e.expr.value
            if e.expr.kind in ('int', 'dec', 'money'):
                src_val = D(e.expr.value) if e.expr.kind != 'int' else int(e.expr.value)
            elif e.expr.kind == 'float':
                src_val = float(e.expr.value)
            return sql_literal(convert(src_val, t, lt, style)), t
        s, st = self.expr(e.expr, scope)
        fn = '_ms_tryconv' if e.try_ else '_ms_conv'
        if st == t and style is None:
            return s, t
        args = [s, tcode(t), tcode(st)]
        if style is not None:
            args.append(str(style))
        return '%s(%s)' % (fn, ', '.join(args)), t

    def x_Func(self, e, scope):
        name = e.name.split('.')[-1]
        h = FUNCS.get(name)
        if h is None:
            raise SqlError(195, 15, "'%s' is not a recognized built-in function name." % e.name.split('.')[-1].lower())
        return h(self, e, scope)

    def args(self, e, scope):
        return [self.expr(a, scope) for a in e.args]

    def over(self, e, scope):
        if e.over is None:
            return ''
        parts = []
        if e.over.partition:
            parts.append('PARTITION BY ' + ', '.join(self.expr(x, scope)[0] for x in e.over.partition))
        if e.over.order:
            parts.append('ORDER BY ' + ', '.join(self.expr(o.expr, scope)[0] + (' DESC' if o.desc else '')
                                                 for o in e.over.order))
        return ' OVER (' + ' '.join(parts) + ')'

    # ------------------------------------------------------------ queries
    def query(self, qn, parent_scope=None, force_aliases=False):
        """Returns (sql, [(name, type)])."""
        if isinstance(qn, P.Query):
            level = {}
            self.ctes.append(level)
            try:
                with_sql = ''
                if qn.ctes:
                    parts = []
                    for cte in qn.ctes:
                        parts.append(self.cte(cte, level, parent_scope))
                    with_sql = 'WITH RECURSIVE ' + ', '.join(parts) + ' '
                sql, cols = self.query_body(qn.body, parent_scope, qn.order_by, qn.offset, qn.fetch, force_aliases)
                return with_sql + sql, cols
            finally:
                self.ctes.pop()
        return self.query_body(qn, parent_scope, None, None, None, force_aliases)

    def nested_query(self, qn, parent_scope=None, force_aliases=False):
        """A query inside another statement (derived table, subquery, CTE, view body)."""
        if isinstance(qn, P.Query) and qn.order_by and qn.offset is None and not (
                isinstance(qn.body, P.SelectCore) and qn.body.top is not None):
            raise SqlError(1033, 15, "The ORDER BY clause is invalid in views, inline functions, derived tables, "
                           "subqueries, and common table expressions, unless TOP, OFFSET or FOR XML is also "
                           "specified.")
        return self.query(qn, parent_scope, force_aliases)

    def cte(self, cte, level, parent_scope):
        from catalog import ObjectInfo, ColumnInfo
        body = cte.query.body
        anchor = body
        while isinstance(anchor, P.SetOp):
            anchor = anchor.left
        # the anchor member gives the column types, so recursive members can refer to the CTE
        _, acols = self.query_body(anchor, parent_scope, None, None, None, False)
        names = cte.columns or [c[0] for c in acols]
        if len(names) != len(acols):
            raise SqlError(8158, 16, "'%s' has more columns than were specified in the column list." % cte.name)
        obj = ObjectInfo(0, '', 0, cte.name, 'CTE', [ColumnInfo(i + 1, n, t) for i, (n, (_, t))
                                                      in enumerate(zip(names, acols))], cte.name)
        level[cte.name.lower()] = obj
        sql, cols = self.nested_query(cte.query, parent_scope)
        obj.result_meta = {}
        for c, (_, t), m in zip(obj.columns, cols, self.meta_for(cols)):
            if c.type is None:
                c.type = t
            obj.result_meta[c.name.lower()] = m
        return '%s(%s) AS (%s)' % (q(cte.name), ', '.join(q(n) for n in names), sql)

    def query_body(self, body, parent_scope, order_by, offset, fetch, force_aliases):
        if isinstance(body, P.SelectCore):
            return self.select_core(body, parent_scope, order_by, offset, fetch, force_aliases)
        if isinstance(body, P.Query):
            sql, cols = self.query(body, parent_scope, force_aliases)
            meta = self.meta_for(cols)
            if order_by or offset is not None:
                sql = 'SELECT * FROM (%s)' % sql
                sql += self.order_limit_outer(order_by, cols, offset, fetch, parent_scope)
            self.last_meta = meta
            return sql, cols
        # set operation
        left_sql, left_cols = self.set_member(body.left, parent_scope, force_aliases)
        left_meta = self.meta_for(left_cols)
        right_sql, right_cols = self.set_member(body.right, parent_scope, False)
        right_meta = self.meta_for(right_cols)
        if len(left_cols) != len(right_cols):
            raise SqlError(205, 16, "All queries combined using a UNION, INTERSECT or EXCEPT operator must have an "
                           "equal number of expressions in their target lists.")
        cols = [(ln, higher(lt, rt) if lt is not None and rt is not None and lt.name != rt.name else (lt or rt))
                for (ln, lt), (_, rt) in zip(left_cols, right_cols)]
        op = {'UNION': 'UNION', 'EXCEPT': 'EXCEPT', 'INTERSECT': 'INTERSECT'}[body.op]
        if body.all:
            op += ' ALL'
        sql = '%s %s %s' % (left_sql, op, right_sql)
        if order_by or offset is not None:
            sql += self.order_limit_outer(order_by, cols, offset, fetch, parent_scope)
        self.last_meta = [(ln or rn, False) for (ln, _), (rn, _) in zip(left_meta, right_meta)]
        return sql, cols

    def meta_for(self, cols):
        """The metadata of the query just compiled, one entry per column."""
        if len(self.last_meta) != len(cols):
            return [NULLABLE] * len(cols)
        return list(self.last_meta)

    def set_member(self, m, parent_scope, force_aliases):
        if isinstance(m, P.SelectCore) and m.top is None:
            return self.select_core(m, parent_scope, None, None, None, force_aliases)
        if isinstance(m, P.SetOp):
            return self.query_body(m, parent_scope, None, None, None, force_aliases)
        sql, cols = self.query(m, parent_scope, force_aliases) if isinstance(m, P.Query) else \
            self.select_core(m, parent_scope, None, None, None, force_aliases)
        return 'SELECT * FROM (%s)' % sql, cols

    def order_limit_outer(self, order_by, cols, offset, fetch, scope):
        out = ''
        if order_by:
            items = []
            names = [c[0].lower() for c in cols]
            for o in order_by:
                ex = o.expr
                if isinstance(ex, P.Lit) and ex.kind == 'int':
                    items.append(ex.value)
                elif isinstance(ex, P.Col) and ex.parts[-1].lower() in names:
                    items.append(str(names.index(ex.parts[-1].lower()) + 1))
                else:
                    raise SqlError(104, 16, "ORDER BY items must appear in the select list if the statement "
                                   "contains a UNION, INTERSECT or EXCEPT operator.")
                if o.desc:
                    items[-1] += ' DESC'
            out += ' ORDER BY ' + ', '.join(items)
        if offset is not None:
            off, _ = self.expr(offset, scope)
            lim = self.expr(fetch, scope)[0] if fetch is not None else '-1'
            out += ' LIMIT %s OFFSET %s' % (lim, off)
        return out

    def from_clause(self, items, parent_scope):
        sources = []
        sqls = []
        for it in items:
            sqls.append(self.table_source(it, sources, parent_scope))
        return ', '.join(sqls), sources

    def table_source(self, it, sources, parent_scope):
        if isinstance(it, P.TableRef):
            obj, ref, default_alias = self.resolve_object(it.parts)
            alias = it.alias or default_alias
            cols = [(c.name, c.type) for c in obj.columns]
            src = Source(alias, q(alias), cols, obj, object_meta(obj))
            sources.append(src)
            return '%s AS %s' % (ref, q(alias))
        if isinstance(it, P.DerivedRef):
            sql, cols = self.nested_query(it.query, parent_scope, force_aliases=True)
            meta = self.meta_for(cols)
            names = it.col_aliases or [c[0] for c in cols]
            if len(names) != len(cols):
                raise SqlError(8158, 16, "'%s' has more columns than were specified in the column list." % it.alias)
            inner = 'SELECT %s FROM (%s)' % (', '.join('%s AS %s' % (q('_c%d' % (i + 1)), q(n))
                                                       for i, n in enumerate(names)), sql)
            for n in names:
                if not n:
                    raise SqlError(8155, 16, "No column name was specified for column %d of '%s'."
                                   % (names.index(n) + 1, it.alias))
            sources.append(Source(it.alias, q(it.alias), [(n, t) for n, (_, t) in zip(names, cols)], None,
                                  {n.lower(): m for n, m in zip(names, meta)}))
            return '(%s) AS %s' % (inner, q(it.alias))
        if isinstance(it, P.ValuesRef):
            rows = []
            types = None
            for row in it.rows:
                compiled = [self.expr(x, Scope([], parent_scope)) for x in row]
                rows.append('(' + ', '.join(s for s, _ in compiled) + ')')
                if types is None:
                    types = [t for _, t in compiled]
                else:
                    types = [higher(a, b) for a, b in zip(types, [t for _, t in compiled])]
            names = it.col_aliases or ['column%d' % (i + 1) for i in range(len(types))]
            sel = ', '.join('column%d AS %s' % (i + 1, q(n)) for i, n in enumerate(names))
            alias = it.alias or 'values'
            sources.append(Source(alias, q(alias), list(zip(names, types))))
            return '(SELECT %s FROM (VALUES %s)) AS %s' % (sel, ', '.join(rows), q(alias))
        if isinstance(it, P.Join):
            first = len(sources)
            left = self.table_source(it.left, sources, parent_scope)
            middle = len(sources)
            right = self.table_source(it.right, sources, parent_scope)
            if it.kind in ('LEFT', 'FULL'):
                for src in sources[middle:]:
                    src.outer = True
            if it.kind in ('RIGHT', 'FULL'):
                for src in sources[first:middle]:
                    src.outer = True
            kind = {'INNER': 'JOIN', 'LEFT': 'LEFT JOIN', 'RIGHT': 'RIGHT JOIN', 'FULL': 'FULL JOIN',
                    'CROSS': 'CROSS JOIN'}[it.kind]
            if it.on is None:
                return '%s %s %s' % (left, kind, right)
            cond, _ = self.expr(it.on, Scope(list(sources), parent_scope))
            return '%s %s %s ON %s' % (left, kind, right, cond)
        raise SqlError(50000, 16, "Table-valued functions are not supported by this server.")

    def select_core(self, core, parent_scope, order_by, offset, fetch, force_aliases):
        from_sql = ''
        sources = []
        if core.from_:
            from_sql, sources = self.from_clause(core.from_, parent_scope)
        scope = Scope(sources, parent_scope)
        items_sql = []
        cols = []
        meta = []
        assign = []
        for it in core.items:
            if isinstance(it.expr, P.Star):
                qual = it.expr.qualifier
                matched = False
                for src in sources:
                    if qual is None or src.alias.lower() == qual[-1].lower():
                        matched = True
                        for cname, ctype in src.columns:
                            items_sql.append((src.ref + '.' + q(cname), cname))
                            cols.append((cname, ctype))
                            meta.append(src.column_meta(cname))
                if qual is not None and not matched:
                    raise SqlError(4104, 16, 'The multi-part identifier "%s" could not be bound.' % '.'.join(qual))
                if qual is None and not sources:
                    raise SqlError(263, 16, "Must specify table to select from.")
                continue
            s, t = self.expr(it.expr, scope)
            if it.assign_var is not None:
                vs, vt = self.var(it.assign_var)
                assign.append((it.assign_var, it.assign_op, t))
                name = ''
            elif it.alias is not None:
                name = it.alias
            elif isinstance(it.expr, P.Col):
                name = it.expr.parts[-1]
            else:
                name = ''
            items_sql.append((s, name))
            cols.append((name, t))
            meta.append(self.item_meta(it.expr, scope))
        if assign and len(assign) != len(items_sql):
            raise SqlError(141, 15, "A SELECT statement that assigns a value to a variable must not be combined "
                           "with data-retrieval operations.")
        sel = []
        for i, (s, name) in enumerate(items_sql):
            alias = ('_c%d' % (i + 1)) if force_aliases or not name else name
            sel.append('%s AS %s' % (s, q(alias)))
        sql = 'SELECT ' + ('DISTINCT ' if core.distinct else '') + ', '.join(sel)
        if from_sql:
            sql += ' FROM ' + from_sql
        if core.where is not None:
            w, _ = self.expr(core.where, scope)
            sql += ' WHERE ' + w
        if core.group_by:
            sql += ' GROUP BY ' + ', '.join(self.expr(g, scope)[0] for g in core.group_by)
        if core.having is not None:
            sql += ' HAVING ' + self.expr(core.having, scope)[0]
        if order_by:
            out_names = {}
            for i, (s, name) in enumerate(items_sql):
                if name and name.lower() not in out_names:
                    out_names[name.lower()] = (q('_c%d' % (i + 1)) if force_aliases else q(name))
            parts = []
            for o in order_by:
                ex = o.expr
                if isinstance(ex, P.Lit) and ex.kind == 'int':
                    k = int(ex.value)
                    if not 1 <= k <= len(items_sql):
                        raise SqlError(108, 16, "The ORDER BY position number %d is out of range of the number of "
                                       "items in the select list." % k)
                    s = str(k)
                elif isinstance(ex, P.Col) and len(ex.parts) == 1 and ex.parts[0].lower() in out_names:
                    s = out_names[ex.parts[0].lower()]
                else:
                    s, _ = self.expr(ex, scope)
                parts.append(s + (' DESC' if o.desc else ''))
            sql += ' ORDER BY ' + ', '.join(parts)
        limit = None
        if core.top is not None:
            if core.top.percent:
                raise SqlError(50000, 16, "TOP ... PERCENT is not supported by this server.")
            limit, _ = self.expr(core.top.expr, scope)
        if offset is not None:
            off, _ = self.expr(offset, scope)
            lim = self.expr(fetch, scope)[0] if fetch is not None else '-1'
            sql += ' LIMIT %s OFFSET %s' % (lim, off)
        elif limit is not None:
            sql += ' LIMIT ' + limit
        if core.into is not None:
            raise SqlError(50000, 16, "SELECT ... INTO is not supported by this server.")
        if assign:
            self.assign = assign
        self.last_meta = meta
        return sql, cols

    # ------------------------------------------------------------ statements
    def compile_select(self, st):
        self.assign = None
        sql, cols = self.query(st.query)
        c = Compiled('select', sql, cols)
        c.meta = self.meta_for(cols)
        c.params = self.params
        c.assign_vars = self.assign
        c.server_views = self.server_views
        return c

    def expr_standalone(self, e):
        """Compiles an expression outside any FROM (IF conditions, SET @x = ...)."""
        s, t = self.expr(e, Scope([]))
        return s, t

    def value_for_column(self, e, col, table_label, scope):
        """SQL for a value assigned to a column: literals converted now, others at run time."""
        ct = col.type
        if isinstance(e, P.Lit):
            if e.kind == 'null':
                return 'NULL', None
            _, lt = self.x_Lit(e, scope)
            v = e.value
            if e.kind == 'int':
                v = int(v)
            elif e.kind in ('dec', 'money'):
                v = D(v)
            elif e.kind == 'float':
                v = float(v)
            cv = convert(v, ct, lt, None, True, (table_label, col.name))
            return sql_literal(cv), cv
        if isinstance(e, P.Unary) and e.op == '-' and isinstance(e.expr, P.Lit):
            pass
        s, t = self.expr(e, scope)
        if isinstance(e, P.Var):
            v = self.ctx.variables[e.name.lower()][1]
            known = v if v is None else convert(v, ct, t, None, True, (table_label, col.name))
        else:
            known = Ellipsis
        if self.compatible(t, ct):
            return s, known
        return '_ms_assign(%s, %s, %s, %s, %s)' % (s, tcode(ct), tcode(t), sql_str(table_label),
                                                   sql_str(col.name)), known

    @staticmethod
    def compatible(src, dst):
        if src is None:
            return False
        if src == dst:
            return dst.name not in ('char', 'nchar', 'binary')
        sn, dn = src.name, dst.name
        if sn in INT_TYPES and dn in INT_TYPES:
            lo1, hi1 = INT_RANGES[sn]
            lo2, hi2 = INT_RANGES[dn]
            return lo2 <= lo1 and hi1 <= hi2
        if sn in ('varchar', 'nvarchar', 'text', 'ntext') and dn in ('varchar', 'nvarchar', 'text', 'ntext'):
            if dn in ('varchar', 'text') and sn in UNI_TYPES:
                return False
            if dn in ('text', 'ntext') or dst.length == -1:
                return True
            return src.length not in (None, -1) and src.length <= dst.length
        if sn == 'float' and dn == 'float':
            return True
        return False

    def compile_insert(self, st):
        obj, ref, alias = self.resolve_object(st.target, for_write=True)
        if obj.type != 'U':
            raise SqlError(50000, 16, "Inserting into views is not supported by this server.")
        table_label = '%s.%s.%s' % (obj.database, obj.schema, obj.name)
        ident_col = next((c for c in obj.columns if c.identity is not None), None)
        ident_on = (obj.database.lower(), obj.object_id) in self.ctx.identity_insert
        if st.columns is not None:
            cols = []
            seen = set()
            for name in st.columns:
                c = obj.column(name)
                if c is None:
                    raise SqlError(207, 16, "Invalid column name '%s'." % name)
                if c.name.lower() in seen:
                    raise SqlError(264, 16, "The column name '%s' is specified more than once in the SET clause "
                                   "or column list of an INSERT. A column cannot be assigned more than one value "
                                   "in the same clause. Modify the clause to make sure that a column is updated "
                                   "only once. If this statement updates or inserts columns into a view, column "
                                   "aliasing can conceal the duplication in your code." % c.name)
                seen.add(c.name.lower())
                cols.append(c)
            if ident_col is not None and ident_col in cols and not ident_on:
                raise SqlError(544, 16, "Cannot insert explicit value for identity column in table '%s' when "
                               "IDENTITY_INSERT is set to OFF." % obj.name)
        else:
            if ident_on:
                raise SqlError(8101, 16, "An explicit value for the identity column in table '%s' can only be "
                               "specified when a column list is used and IDENTITY_INSERT is ON." % table_label)
            cols = [c for c in obj.columns if c.identity is None and c.type.name != 'timestamp']
        col_sql = ', '.join(q(c.name) for c in cols)
        c = Compiled('insert', None)
        c.target = obj
        if ident_col is not None:
            c.identity = (obj.database, obj.object_id, ident_col, ref, ident_col in cols)
        scope = Scope([])
        if st.default_values:
            c.sql = 'INSERT INTO %s DEFAULT VALUES' % ref
        elif st.rows is not None:
            if len(st.rows) > 1000:
                raise SqlError(10738, 16, "The number of row value expressions in the INSERT statement exceeds "
                               "the maximum allowed number of 1000 row values.")
            rows_sql = []
            known_rows = []
            for row in st.rows:
                if len(row) != len(cols):
                    if len(row) > len(cols):
                        raise SqlError(110, 15, "There are fewer columns in the INSERT statement than values "
                                       "specified in the VALUES clause. The number of values in the VALUES clause "
                                       "must match the number of columns specified in the INSERT statement.")
                    raise SqlError(109, 15, "There are more columns in the INSERT statement than values specified "
                                   "in the VALUES clause. The number of values in the VALUES clause must match the "
                                   "number of columns specified in the INSERT statement.")
                vals = []
                known = []
                for e, col in zip(row, cols):
                    if e == 'DEFAULT':
                        vals.append(self.default_sql(col, obj))
                        known.append(Ellipsis)
                    else:
                        s, k = self.value_for_column(e, col, table_label, scope)
                        vals.append(s)
                        known.append(k)
                rows_sql.append('(' + ', '.join(vals) + ')')
                known_rows.append(known)
            if cols:
                c.sql = 'INSERT INTO %s (%s) VALUES %s' % (ref, col_sql, ', '.join(rows_sql))
            else:
                c.sql = 'INSERT INTO %s DEFAULT VALUES' % ref
            c.value_rows = (cols, known_rows)
        elif st.query is not None:
            qsql, qcols = self.query(st.query, None, force_aliases=True)
            if len(qcols) != len(cols):
                if len(qcols) < len(cols):
                    raise SqlError(120, 15, "The select list for the INSERT statement contains fewer items than "
                                   "the insert list. The number of SELECT values must match the number of INSERT "
                                   "columns.")
                raise SqlError(121, 15, "The select list for the INSERT statement contains more items than the "
                               "insert list. The number of SELECT values must match the number of INSERT columns.")
            exprs = []
            for i, (col, (_, t)) in enumerate(zip(cols, qcols)):
                ref_c = q('_c%d' % (i + 1))
                if self.compatible(t, col.type):
                    exprs.append(ref_c)
                else:
                    exprs.append('_ms_assign(%s, %s, %s, %s, %s)' % (ref_c, tcode(col.type), tcode(t),
                                                                     sql_str(table_label), sql_str(col.name)))
            top = ''
            if st.top is not None:
                top = ' LIMIT ' + self.expr(st.top.expr, scope)[0]
            c.sql = 'INSERT INTO %s (%s) SELECT %s FROM (%s)%s' % (ref, col_sql, ', '.join(exprs), qsql, top)
        else:
            raise SqlError(50000, 16, "INSERT ... EXEC is not supported by this server.")
        c.params = self.params
        c.server_views = self.server_views
        return c

    def default_sql(self, col, obj):
        if col.identity is not None:
            raise SqlError(544, 16, "Cannot insert explicit value for identity column in table '%s' when "
                           "IDENTITY_INSERT is set to OFF." % obj.name)
        if not col.default_def:
            return 'NULL'
        e = P.Parser(col.default_def).expr()
        s, _ = self.value_for_column(e, col, '%s.%s.%s' % (obj.database, obj.schema, obj.name), Scope([]))
        return s

    def compile_update(self, st):
        if st.from_:
            raise SqlError(50000, 16, "UPDATE ... FROM is not supported by this server.")
        obj, ref, alias = self.resolve_object(st.target, for_write=True)
        if obj.type != 'U':
            raise SqlError(50000, 16, "Updating views is not supported by this server.")
        table_label = '%s.%s.%s' % (obj.database, obj.schema, obj.name)
        src = Source(alias, q(alias), [(c.name, c.type) for c in obj.columns], obj, object_meta(obj))
        scope = Scope([src])
        sets = []
        for target, op, e in st.sets:
            if target[0] == '@':
                raise SqlError(50000, 16, "Assigning variables in UPDATE is not supported by this server.")
            col = obj.column(target[-1])
            if col is None:
                raise SqlError(207, 16, "Invalid column name '%s'." % target[-1])
            if col.identity is not None:
                raise SqlError(8102, 16, "Cannot update identity column '%s'." % col.name)
            if e == 'DEFAULT':
                sets.append('%s = %s' % (q(col.name), self.default_sql(col, obj)))
                continue
            if op != '=':
                e = P.Binary(op[0], P.Col([col.name]), e)
            s, _ = self.value_for_column(e, col, table_label, scope)
            sets.append('%s = %s' % (q(col.name), s))
        sql = 'UPDATE %s AS %s SET %s' % (ref, q(alias), ', '.join(sets))
        where = ''
        if st.where is not None:
            where, _ = self.expr(st.where, scope)
        if st.top is not None:
            lim, _ = self.expr(st.top.expr, scope)
            key = row_key(obj)
            sql += ' WHERE %s IN (SELECT %s FROM %s AS %s%s LIMIT %s)' % (
                key[0] if len(key) == 1 else '(%s)' % ', '.join(key), ', '.join(key), ref, q(alias),
                ' WHERE ' + where if where else '', lim)
        elif where:
            sql += ' WHERE ' + where
        c = Compiled('update', sql)
        c.target = obj
        c.params = self.params
        c.server_views = self.server_views
        return c

    def compile_delete(self, st):
        if st.from_:
            raise SqlError(50000, 16, "DELETE ... FROM is not supported by this server.")
        obj, ref, alias = self.resolve_object(st.target, for_write=True)
        if obj.type != 'U':
            raise SqlError(50000, 16, "Deleting from views is not supported by this server.")
        src = Source(alias, q(alias), [(c.name, c.type) for c in obj.columns], obj, object_meta(obj))
        scope = Scope([src])
        sql = 'DELETE FROM %s AS %s' % (ref, q(alias))
        where = ''
        if st.where is not None:
            where, _ = self.expr(st.where, scope)
        if st.top is not None:
            lim, _ = self.expr(st.top.expr, scope)
            key = row_key(obj)
            sql += ' WHERE %s IN (SELECT %s FROM %s AS %s%s LIMIT %s)' % (
                key[0] if len(key) == 1 else '(%s)' % ', '.join(key), ', '.join(key), ref, q(alias),
                ' WHERE ' + where if where else '', lim)
        elif where:
            sql += ' WHERE ' + where
        c = Compiled('delete', sql)
        c.target = obj
        c.params = self.params
        return c


def row_key(obj):
    """The columns that identify a row of a table: its primary key (tables clustered on it have no rowid), else
    the rowid."""
    pk = next((ix for ix in obj.indexes if ix.is_primary_key), None)
    if pk is None:
        return ['rowid']
    return [q(next(c.name for c in obj.columns if c.column_id == cid)) for cid in pk.column_ids]


# ------------------------------------------------------------------ built-in functions

def _fn_count(c, e, scope):
    name = e.name.split('.')[-1]
    t = T_BIGINT if name == 'COUNT_BIG' else T_INT
    if e.star:
        return 'count(*)' + c.over(e, scope), t
    s, _ = c.expr(e.args[0], scope)
    return 'count(%s%s)%s' % ('DISTINCT ' if e.distinct else '', s, c.over(e, scope)), t


def _fn_sum(c, e, scope):
    s, t = c.expr(e.args[0], scope)
    d = 'DISTINCT ' if e.distinct else ''
    if t is not None and t.name in EXACT_TYPES:
        rt = SqlType('money') if t.name in ('money', 'smallmoney') else SqlType(t.name, None, 38, t.scale)
        if e.over is None:
            return '_ms_sumdec(%s%s, %s)' % (d, s, tcode(t)), rt
        return 'sum(%s)%s' % (s, c.over(e, scope)), rt
    if t is not None and t.name in ('tinyint', 'smallint', 'bit'):
        t = T_INT
    return 'sum(%s%s)%s' % (d, s, c.over(e, scope)), t


def _fn_avg(c, e, scope):
    s, t = c.expr(e.args[0], scope)
    d = 'DISTINCT ' if e.distinct else ''
    rt = t
    if t is not None and t.name in ('decimal', 'numeric'):
        rt = SqlType(t.name, None, 38, max(t.scale, 6))
    elif t is not None and t.name in ('tinyint', 'smallint', 'bit'):
        rt = T_INT
    if e.over is not None:
        return 'avg(%s)%s' % (s, c.over(e, scope)), T_FLOAT
    return '_ms_avg(%s%s, %s)' % (d, s, tcode(t)), rt


def _fn_minmax(c, e, scope):
    s, t = c.expr(e.args[0], scope)
    return '%s(%s)%s' % (e.name.split('.')[-1].lower(), s, c.over(e, scope)), t


def _fn_window(c, e, scope):
    name = e.name.split('.')[-1].lower()
    args = ', '.join(s for s, _ in c.args(e, scope))
    return '%s(%s)%s' % (name, args, c.over(e, scope)), T_BIGINT


def _fn_now(kind, t):
    def f(c, e, scope):
        return '_ms_%s()' % kind, t
    return f


def _fn_isnull(c, e, scope):
    if len(e.args) != 2:
        raise SqlError(174, 15, "The isnull function requires 2 argument(s).")
    a, ta = c.expr(e.args[0], scope)
    b, tb = c.expr(e.args[1], scope)
    if ta is not None and tb is not None and ta != tb:
        if isinstance(e.args[1], P.Lit) and e.args[1].kind != 'null':
            b = c._coerce_literal(e.args[1], b, tb, ta) if ta.name not in CHAR_TYPES else b
        elif not (ta.name in CHAR_TYPES and tb.name in CHAR_TYPES):
            b = '_ms_conv(%s, %s, %s)' % (b, tcode(ta), tcode(tb))
    return 'ifnull(%s, %s)' % (a, b), ta or tb


def _fn_coalesce(c, e, scope):
    args = c.args(e, scope)
    t = None
    for _, at in args:
        t = higher(t, at)
    return 'coalesce(%s)' % ', '.join(s for s, _ in args), t


def _fn_nullif(c, e, scope):
    (a, ta), (b, _) = c.coerce_pair(e.args[0], e.args[1], scope)
    return 'nullif(%s, %s)' % (a, b), ta


def _fn_iif(c, e, scope):
    cond, _ = c.expr(e.args[0], scope)
    a, ta = c.expr(e.args[1], scope)
    b, tb = c.expr(e.args[2], scope)
    return 'CASE WHEN %s THEN %s ELSE %s END' % (cond, a, b), higher(ta, tb)


def _fn_simple(fn, rtype=None, keep=False, argc=None):
    def f(c, e, scope):
        args = c.args(e, scope)
        if argc is not None and len(args) not in argc:
            raise SqlError(174, 15, "The %s function requires %d argument(s)." % (e.name.lower(), argc[0]))
        t = rtype
        if keep and args:
            t = args[0][1]
            if t is not None and t.name in ('char', 'nchar'):
                t = SqlType('varchar' if t.name == 'char' else 'nvarchar', t.length)
            if t is None:
                t = SqlType('varchar', 8000)
        if callable(t) and not isinstance(t, SqlType):
            t = t(args)
        return '%s(%s)' % (fn, ', '.join(s for s, _ in args)), t
    return f


def _str_type(args):
    t = args[0][1] if args else None
    if t is not None and t.name in UNI_TYPES:
        return SqlType('nvarchar', 4000)
    return SqlType('varchar', 8000)


def _fn_trim(side):
    def f(c, e, scope):
        s, t = c.expr(e.args[0], scope)
        t = SqlType('nvarchar' if t is not None and t.name in UNI_TYPES else 'varchar',
                    t.length if t is not None and t.length else 8000)
        return "%s(%s, ' ')" % (side, s), t
    return f


def _fn_dateadd(c, e, scope):
    part = canonical_datepart(e.args[0].value)
    n, _ = c.expr(e.args[1], scope)
    d, t = c.expr(e.args[2], scope)
    if t is None or t.name not in DATE_TYPES:
        t = T_DATETIME
        src = c.expr(e.args[2], scope)[1]
    else:
        src = t
    return '_ms_dateadd(%s, %s, %s, %s)' % (sql_str(part), n, d, tcode(src)), t


def _fn_datediff(c, e, scope):
    part = canonical_datepart(e.args[0].value)
    a, ta = c.expr(e.args[1], scope)
    b, tb = c.expr(e.args[2], scope)
    t = T_BIGINT if e.name.endswith('_BIG') else T_INT
    return '_ms_datediff(%s, %s, %s, %s, %s)' % (sql_str(part), a, b, tcode(ta), tcode(tb)), t


def _fn_datepart(c, e, scope):
    part = canonical_datepart(e.args[0].value)
    a, ta = c.expr(e.args[1], scope)
    if e.name == 'DATENAME':
        return '_ms_datename(%s, %s, %s)' % (sql_str(part), a, tcode(ta)), SqlType('nvarchar', 30)
    return '_ms_datepart(%s, %s, %s)' % (sql_str(part), a, tcode(ta)), T_INT


def _fn_ymd(part):
    def f(c, e, scope):
        a, ta = c.expr(e.args[0], scope)
        return '_ms_datepart(%s, %s, %s)' % (sql_str(part), a, tcode(ta)), T_INT
    return f


def _fn_datalength(c, e, scope):
    a, ta = c.expr(e.args[0], scope)
    return '_ms_datalength(%s, %s)' % (a, tcode(ta)), T_INT


def _fn_round(c, e, scope):
    a, ta = c.expr(e.args[0], scope)
    n, _ = c.expr(e.args[1], scope)
    trunc = c.expr(e.args[2], scope)[0] if len(e.args) > 2 else '0'
    rt = ta
    if ta is not None and ta.name in ('decimal', 'numeric'):
        rt = SqlType(ta.name, None, min(ta.precision + 1, 38), ta.scale)
    return '_ms_round(%s, %s, %s, %s)' % (a, n, trunc, tcode(rt)), rt


def _fn_numkeep(fn):
    def f(c, e, scope):
        a, ta = c.expr(e.args[0], scope)
        if ta is not None and ta.name in EXACT_TYPES and fn in ('_ms_floor', '_ms_ceiling'):
            ta = SqlType(ta.name, None, ta.precision, 0) if ta.name in ('decimal', 'numeric') else ta
        return '%s(%s)' % (fn, a), ta
    return f


def _fn_object_id(c, e, scope):
    args = c.args(e, scope)
    if isinstance(e.args[0], P.Lit) and e.args[0].kind in ('str', 'nstr') and len(args) == 1:
        return sql_literal(c.ctx.object_id_of(e.args[0].value)), T_INT
    return '_ms_object_id(%s)' % ', '.join(s for s, _ in args), T_INT


def _fn_ctx(name, rtype):
    def f(c, e, scope):
        args = c.args(e, scope)
        if name == 'schema_name' and args:
            return '_ms_schema_name(%s)' % args[0][0], rtype
        if name == 'object_name':
            return '_ms_object_name(%s)' % args[0][0], rtype
        lits = []
        for a in e.args:
            if not isinstance(a, P.Lit):
                raise SqlError(50000, 16, "%s accepts only literal arguments on this server." % e.name)
            lits.append(a.value)
        return sql_literal(c.ctx.builtin(name, lits)), rtype
    return f


def _fn_identity_value(kind):
    def f(c, e, scope):
        if kind == 'scope':
            return sql_literal(c.ctx.last_identity), T_NUM38
        name = e.args[0].value if e.args and isinstance(e.args[0], P.Lit) else None
        return sql_literal(c.ctx.ident_current(name)), T_NUM38
    return f


def _fn_newid(c, e, scope):
    return '_ms_newid()', SqlType('uniqueidentifier')


def _fn_concat(c, e, scope):
    args = c.args(e, scope)
    uni = any(t is not None and t.name in UNI_TYPES for _, t in args)
    return '_ms_concat(%s)' % ', '.join(s for s, _ in args), SqlType('nvarchar' if uni else 'varchar', 4000 if uni
                                                                      else 8000)


def _fn_substring(c, e, scope):
    args = c.args(e, scope)
    t = args[0][1]
    if t is None or t.name not in CHAR_TYPES and t.name not in BIN_TYPES:
        t = SqlType('varchar', 8000)
    elif t.name in ('char', 'nchar', 'text', 'ntext'):
        t = SqlType({'char': 'varchar', 'nchar': 'nvarchar', 'text': 'varchar', 'ntext': 'nvarchar'}[t.name],
                    t.length if t.name in ('char', 'nchar') else -1)
    return '_ms_substring(%s)' % ', '.join(s for s, _ in args), t


def _fn_leftright(fn):
    def f(c, e, scope):
        args = c.args(e, scope)
        t = args[0][1]
        if t is None or t.name not in CHAR_TYPES:
            t = SqlType('varchar', 8000)
        elif t.name in ('char', 'nchar'):
            t = SqlType('varchar' if t.name == 'char' else 'nvarchar', t.length)
        return '%s(%s, %s)' % (fn, args[0][0], args[1][0]), t
    return f


def _fn_rand(c, e, scope):
    args = c.args(e, scope)
    return '_ms_rand(%s)' % ', '.join(s for s, _ in args), T_FLOAT


def _fn_str(c, e, scope):
    args = c.args(e, scope)
    return '_ms_str(%s)' % ', '.join(s for s, _ in args), SqlType('varchar', 8000)


FUNCS = {
    'COUNT': _fn_count, 'COUNT_BIG': _fn_count, 'SUM': _fn_sum, 'AVG': _fn_avg, 'MIN': _fn_minmax,
    'MAX': _fn_minmax, 'ROW_NUMBER': _fn_window, 'RANK': _fn_window, 'DENSE_RANK': _fn_window,
    'NTILE': _fn_window,
    'GETDATE': _fn_now('getdate', T_DATETIME), 'CURRENT_TIMESTAMP': _fn_now('getdate', T_DATETIME),
    'SYSDATETIME': _fn_now('sysdatetime', SqlType('datetime2', None, None, 7)),
    'GETUTCDATE': _fn_now('getutcdate', T_DATETIME),
    'SYSUTCDATETIME': _fn_now('sysutcdatetime', SqlType('datetime2', None, None, 7)),
    'SYSDATETIMEOFFSET': _fn_now('sysdatetimeoffset', SqlType('datetimeoffset', None, None, 7)),
    'ISNULL': _fn_isnull, 'COALESCE': _fn_coalesce, 'NULLIF': _fn_nullif, 'IIF': _fn_iif,
    'LEN': _fn_simple('_ms_len', T_INT), 'DATALENGTH': _fn_datalength,
    'UPPER': _fn_simple('_ms_upper', keep=True), 'LOWER': _fn_simple('_ms_lower', keep=True),
    'LTRIM': _fn_trim('ltrim'), 'RTRIM': _fn_trim('rtrim'), 'TRIM': _fn_trim('trim'),
    'SUBSTRING': _fn_substring, 'LEFT': _fn_leftright('_ms_left'), 'RIGHT': _fn_leftright('_ms_right'),
    'REPLACE': _fn_simple('_ms_replace', _str_type), 'CHARINDEX': _fn_simple('_ms_charindex', T_INT),
    'CONCAT': _fn_concat, 'REPLICATE': _fn_simple('_ms_replicate', _str_type),
    'SPACE': _fn_simple('_ms_space', SqlType('varchar', 8000)), 'REVERSE': _fn_simple('_ms_reverse', keep=True),
    'STR': _fn_str, 'STUFF': _fn_simple('_ms_stuff', _str_type),
    'CHAR': _fn_simple('_ms_char', SqlType('char', 1)), 'NCHAR': _fn_simple('_ms_char', SqlType('nchar', 1)),
    'ASCII': _fn_simple('_ms_ascii', T_INT), 'UNICODE': _fn_simple('_ms_unicode', T_INT),
    'ABS': _fn_numkeep('_ms_abs'), 'FLOOR': _fn_numkeep('_ms_floor'), 'CEILING': _fn_numkeep('_ms_ceiling'),
    'ROUND': _fn_round, 'SIGN': _fn_simple('_ms_sign', T_INT), 'POWER': _fn_simple('_ms_power', T_FLOAT),
    'SQRT': _fn_simple('_ms_sqrt', T_FLOAT), 'EXP': _fn_simple('_ms_exp', T_FLOAT),
    'LOG': _fn_simple('_ms_log', T_FLOAT), 'LOG10': _fn_simple('_ms_log10', T_FLOAT),
    'PI': lambda c, e, s: ('3.141592653589793', T_FLOAT), 'RAND': _fn_rand,
    'DATEADD': _fn_dateadd, 'DATEDIFF': _fn_datediff, 'DATEDIFF_BIG': _fn_datediff, 'DATEPART': _fn_datepart,
    'DATENAME': _fn_datepart, 'YEAR': _fn_ymd('year'), 'MONTH': _fn_ymd('month'), 'DAY': _fn_ymd('day'),
    'EOMONTH': lambda c, e, s: ('_ms_eomonth(%s, %s%s)' % (
        c.expr(e.args[0], s)[0], tcode(c.expr(e.args[0], s)[1]),
        ', ' + c.expr(e.args[1], s)[0] if len(e.args) > 1 else ''), SqlType('date')),
    'NEWID': _fn_newid, 'NEWSEQUENTIALID': _fn_newid,
    'ISNUMERIC': _fn_simple('_ms_isnumeric', T_INT), 'ISDATE': _fn_simple('_ms_isdate', T_INT),
    'OBJECT_ID': _fn_object_id, 'OBJECT_NAME': _fn_ctx('object_name', SqlType('nvarchar', 128)),
    'SCHEMA_NAME': _fn_ctx('schema_name', SqlType('nvarchar', 128)), 'SCHEMA_ID': _fn_ctx('schema_id', T_INT),
    'DB_NAME': _fn_ctx('db_name', SqlType('nvarchar', 128)), 'DB_ID': _fn_ctx('db_id', SqlType('smallint')),
    'USER_NAME': _fn_ctx('user_name', SqlType('nvarchar', 128)),
    'SUSER_SNAME': _fn_ctx('suser_sname', SqlType('nvarchar', 128)),
    'SUSER_NAME': _fn_ctx('suser_sname', SqlType('nvarchar', 128)),
    'CURRENT_USER': _fn_ctx('user_name', SqlType('nvarchar', 128)),
    'SESSION_USER': _fn_ctx('user_name', SqlType('nvarchar', 128)),
    'SYSTEM_USER': _fn_ctx('suser_sname', SqlType('nvarchar', 128)),
    'USER': _fn_ctx('user_name', SqlType('nvarchar', 128)),
    'HOST_NAME': _fn_ctx('host_name', SqlType('nvarchar', 128)),
    'APP_NAME': _fn_ctx('app_name', SqlType('nvarchar', 128)),
    'SERVERPROPERTY': _fn_ctx('serverproperty', SqlType('sql_variant')),
    'DATABASEPROPERTYEX': _fn_ctx('databasepropertyex', SqlType('sql_variant')),
    'OBJECTPROPERTY': _fn_ctx('objectproperty', T_INT),
    'COLUMNPROPERTY': _fn_ctx('columnproperty', T_INT),
    'SCOPE_IDENTITY': _fn_identity_value('scope'), 'IDENT_CURRENT': _fn_identity_value('current'),
    '@@IDENTITY': _fn_identity_value('scope'),
}
