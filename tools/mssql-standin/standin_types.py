"""SQL Server data types: descriptors, catalog numbers and value conversions.

Values live in SQLite in one "storage form" per type family:
  integers and bit        -> int
  decimal/numeric/money   -> str, exact decimal text (SQLite REAL would lose digits)
  float/real              -> float
  date/time family        -> str, ISO text ("2020-03-05 14:07:09.123")
  character types         -> str
  binary types            -> bytes
  uniqueidentifier        -> str, upper-case canonical form
Every write path converts into this form, so readers and encoders can rely on it.
"""

import datetime as _dt
import decimal
import re
import uuid

from standin_errors import SqlError

D = decimal.Decimal
DEC_CTX = decimal.Context(prec=80, rounding=decimal.ROUND_HALF_UP)
# every thread's default context must hold 38 digits and more: decimal(38,s) arithmetic is exact in SQL Server
decimal.DefaultContext.prec = 80
decimal.DefaultContext.rounding = decimal.ROUND_HALF_UP
decimal.setcontext(decimal.Context(prec=80, rounding=decimal.ROUND_HALF_UP))

INT_RANGES = {
    'tinyint': (0, 255),
    'smallint': (-32768, 32767),
    'int': (-2147483648, 2147483647),
    'bigint': (-9223372036854775808, 9223372036854775807),
}
INT_TYPES = frozenset(('int', 'bigint', 'smallint', 'tinyint'))
EXACT_TYPES = frozenset(('decimal', 'numeric', 'money', 'smallmoney'))
APPROX_TYPES = frozenset(('float', 'real'))
NUMERIC_TYPES = INT_TYPES | EXACT_TYPES | APPROX_TYPES | {'bit'}
DATE_TYPES = frozenset(('date', 'time', 'datetime', 'smalldatetime', 'datetime2', 'datetimeoffset'))
ANSI_TYPES = frozenset(('char', 'varchar', 'text'))
UNI_TYPES = frozenset(('nchar', 'nvarchar', 'ntext', 'xml', 'sql_variant'))
CHAR_TYPES = ANSI_TYPES | UNI_TYPES
BIN_TYPES = frozenset(('binary', 'varbinary', 'image', 'timestamp'))
LENGTH_TYPES = frozenset(('char', 'varchar', 'nchar', 'nvarchar', 'binary', 'varbinary'))
SCALED_TIME_TYPES = frozenset(('time', 'datetime2', 'datetimeoffset'))

SYSTEM_TYPE_IDS = {
    'image': 34, 'text': 35, 'uniqueidentifier': 36, 'date': 40, 'time': 41, 'datetime2': 42,
    'datetimeoffset': 43, 'tinyint': 48, 'smallint': 52, 'int': 56, 'smalldatetime': 58, 'real': 59,
    'money': 60, 'datetime': 61, 'float': 62, 'sql_variant': 98, 'ntext': 99, 'bit': 104,
    'decimal': 106, 'numeric': 108, 'smallmoney': 122, 'bigint': 127, 'varbinary': 165,
    'varchar': 167, 'binary': 173, 'char': 175, 'timestamp': 189, 'nvarchar': 231, 'nchar': 239,
    'xml': 241,
}

ALIASES = {
    'integer': 'int', 'dec': 'decimal', 'character': 'char', 'rowversion': 'timestamp',
    'double precision': 'float', 'char varying': 'varchar', 'character varying': 'varchar',
    'national char': 'nchar', 'national character': 'nchar', 'national char varying': 'nvarchar',
    'national character varying': 'nvarchar', 'national text': 'ntext', 'binary varying': 'varbinary',
}
KNOWN_TYPES = frozenset(SYSTEM_TYPE_IDS) | {'sysname'}


class SqlType:
    """A T-SQL column or expression type. length is in characters (bytes for binary), -1 for MAX."""
    __slots__ = ('name', 'length', 'precision', 'scale')

    def __init__(self, name, length=None, precision=None, scale=None):
        self.name = name
        self.length = length
        self.precision = precision
        self.scale = scale

    def __repr__(self):
        return 'SqlType(%s)' % self.sql()

    def __eq__(self, other):
        return isinstance(other, SqlType) and (self.name, self.length, self.precision, self.scale) == (
            other.name, other.length, other.precision, other.scale)

    def __hash__(self):
        return hash((self.name, self.length, self.precision, self.scale))

    @property
    def is_max(self):
        return self.length == -1 and self.name in LENGTH_TYPES

    def sql(self):
        n = self.name
        if n in LENGTH_TYPES:
            return '%s(%s)' % (n, 'max' if self.length == -1 else self.length)
        if n in ('decimal', 'numeric'):
            return '%s(%d,%d)' % (n, self.precision, self.scale)
        if n in SCALED_TIME_TYPES:
            return '%s(%d)' % (n, self.scale)
        return n

    # ---- catalog numbers (sys.columns / INFORMATION_SCHEMA) ----
    def max_length(self):
        n = self.name
        fixed = {'int': 4, 'bigint': 8, 'smallint': 2, 'tinyint': 1, 'bit': 1, 'money': 8, 'smallmoney': 4,
                 'float': 8, 'real': 4, 'date': 3, 'datetime': 8, 'smalldatetime': 4, 'text': 16, 'ntext': 16,
                 'image': 16, 'uniqueidentifier': 16, 'xml': -1, 'sql_variant': 8016, 'timestamp': 8}
        if n in fixed:
            return fixed[n]
        if n in ('decimal', 'numeric'):
            return decimal_storage_len(self.precision)
        if n == 'time':
            return time_len(self.scale)
        if n == 'datetime2':
            return time_len(self.scale) + 3
        if n == 'datetimeoffset':
            return time_len(self.scale) + 5
        if n in ('nchar', 'nvarchar'):
            return -1 if self.length == -1 else self.length * 2
        return self.length

    def catalog_precision(self):
        n = self.name
        table = {'int': 10, 'bigint': 19, 'smallint': 5, 'tinyint': 3, 'bit': 1, 'money': 19, 'smallmoney': 10,
                 'float': 53, 'real': 24, 'date': 10, 'datetime': 23, 'smalldatetime': 16}
        if n in table:
            return table[n]
        if n in ('decimal', 'numeric'):
            return self.precision
        if n == 'time':
            return 8 + (self.scale + 1 if self.scale else 0)
        if n == 'datetime2':
            return 19 + (self.scale + 1 if self.scale else 0)
        if n == 'datetimeoffset':
            return 26 + (self.scale + 1 if self.scale else 0)
        return 0

    def catalog_scale(self):
        n = self.name
        if n in ('decimal', 'numeric'):
            return self.scale
        if n in ('money', 'smallmoney'):
            return 4
        if n == 'datetime':
            return 3
        if n in SCALED_TIME_TYPES:
            return self.scale
        return 0

    def info_numeric_precision(self):
        if self.name in INT_TYPES or self.name in EXACT_TYPES or self.name in APPROX_TYPES:
            return self.catalog_precision()
        return None

    def info_numeric_scale(self):
        if self.name in INT_TYPES or self.name in EXACT_TYPES:
            return self.catalog_scale()
        return None

    def info_radix(self):
        if self.name in APPROX_TYPES:
            return 2
        if self.name in INT_TYPES or self.name in EXACT_TYPES:
            return 10
        return None

    def info_datetime_precision(self):
        n = self.name
        if n == 'datetime':
            return 3
        if n in ('smalldatetime', 'date'):
            return 0
        if n in SCALED_TIME_TYPES:
            return self.scale
        return None

    def info_char_max(self):
        n = self.name
        if n in LENGTH_TYPES:
            return self.length
        return {'text': 2147483647, 'ntext': 1073741823, 'image': 2147483647, 'xml': -1}.get(n)

    def info_octet_len(self):
        n = self.name
        if n in ('nchar', 'nvarchar'):
            return -1 if self.length == -1 else self.length * 2
        if n in LENGTH_TYPES:
            return self.length
        return {'text': 2147483647, 'ntext': 2147483646, 'image': 2147483647, 'xml': -1}.get(n)


def decimal_storage_len(p):
    if p <= 9:
        return 5
    if p <= 19:
        return 9
    if p <= 28:
        return 13
    return 17


def time_len(scale):
    if scale <= 2:
        return 3
    if scale <= 4:
        return 4
    return 5


def make_type(name, args=None, context='ddl', position=1):
    """Builds a SqlType from a type name as written and its argument list (ints or 'max').

    context 'cast' applies the CAST/CONVERT default length of 30 for character types; position is the
    ordinal of the column or variable that errors name."""
    written = name
    name = ALIASES.get(name.lower(), name.lower())
    args = args or []
    if name == 'sysname':
        return SqlType('nvarchar', 128)
    if name not in SYSTEM_TYPE_IDS:
        raise unknown_type_error(written, context, position)
    if name in LENGTH_TYPES:
        if not args:
            return SqlType(name, 30 if context == 'cast' else 1)
        a = args[0]
        if a == 'max':
            if name in ('char', 'nchar', 'binary'):
                raise SqlError(102, 15, "Incorrect syntax near 'max'.")
            return SqlType(name, -1)
        limit = 4000 if name in ('nchar', 'nvarchar') else 8000
        if a < 1 or a > limit:
            raise SqlError(2717 if a > limit else 1001, 16,
                           "The size (%d) given to the type '%s' exceeds the maximum allowed (%d)." % (a, name, limit))
        return SqlType(name, a)
    if name in ('decimal', 'numeric'):
        p = args[0] if args else 18
        s = args[1] if len(args) > 1 else 0
        if not 1 <= p <= 38:
            raise SqlError(1002, 16, "Line 1: Specified scale %d is invalid." % p)
        if s > p:
            raise SqlError(192, 16, "The scale must be less than or equal to the precision.")
        return SqlType(name, None, p, s)
    if name in SCALED_TIME_TYPES:
        s = args[0] if args else 7
        if not 0 <= s <= 7:
            raise SqlError(1002, 16, "Specified scale %d is invalid." % s)
        return SqlType(name, None, None, s)
    if name == 'float':
        if args and args[0] <= 24:
            return SqlType('real')
        return SqlType('float')
    return SqlType(name)


def parse_type_text(text):
    """Parses a type text such as 'nvarchar(max)' or 'decimal(18, 2)' (used for sp_executesql signatures)."""
    m = re.match(r'^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*(?:\(([^)]*)\))?\s*$', text)
    if not m:
        raise SqlError(102, 15, "Incorrect syntax near '%s'." % text)
    args = []
    if m.group(2):
        for a in m.group(2).split(','):
            a = a.strip().lower()
            args.append('max' if a == 'max' else int(a))
    return make_type(m.group(1).strip(), args, 'ddl')


# ---------------------------------------------------------------- conversions

INT_T = SqlType('int')
BIGINT_T = SqlType('bigint')
BIT_T = SqlType('bit')
FLOAT_T = SqlType('float')
DATETIME_T = SqlType('datetime')
NVARCHAR4000_T = SqlType('nvarchar', 4000)
NVARCHARMAX_T = SqlType('nvarchar', -1)
VARCHAR_T = SqlType('varchar', 8000)
VARBINARY_T = SqlType('varbinary', 8000)
SYSNAME_T = SqlType('nvarchar', 128)


def type_label(t):
    """The type word SQL Server uses in conversion messages."""
    return t.name if t is not None else 'varchar'


def _source_label(v, src):
    if src is not None:
        return src.name
    if isinstance(v, str):
        return 'varchar'
    if isinstance(v, float):
        return 'float'
    if isinstance(v, (bytes, bytearray)):
        return 'varbinary'
    return 'int'


_INT_RE = re.compile(r'^\s*[+-]?\s*\d+\s*$')
_NUM_RE = re.compile(r'^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$')
_DEC_RE = re.compile(r'^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$')


def to_decimal(v, src=None, target='numeric'):
    if isinstance(v, bool):
        return D(int(v))
    if isinstance(v, int):
        return D(v)
    if isinstance(v, float):
        if v != v or v in (float('inf'), float('-inf')):
            raise SqlError(8115, 16, "Arithmetic overflow error converting float to data type %s." % target)
        return D(repr(v))
    if isinstance(v, D):
        return v
    if isinstance(v, str):
        s = v.strip()
        if src is None or src.name in CHAR_TYPES:
            if s.startswith('$'):
                s = s[1:]
            if not _DEC_RE.match(s) and not (target in ('money', 'smallmoney') and _NUM_RE.match(s)):
                raise SqlError(8114, 16, "Error converting data type %s to %s." % (_source_label(v, src), target))
        try:
            return D(s.replace(' ', ''))
        except decimal.InvalidOperation:
            raise SqlError(8114, 16, "Error converting data type %s to %s." % (_source_label(v, src), target))
    if isinstance(v, (bytes, bytearray)):
        return D(int.from_bytes(v[-8:], 'big', signed=False)) if v else D(0)
    raise SqlError(8114, 16, "Error converting data type %s to %s." % (_source_label(v, src), target))


def dec_text(q):
    s = format(q, 'f')
    if s.startswith('-') and q == 0:
        s = s[1:]
    return s


def quantize(dv, scale):
    return dv.quantize(D(1).scaleb(-scale), rounding=decimal.ROUND_HALF_UP, context=DEC_CTX)


def _to_int(v, t, src):
    name = t.name
    if isinstance(v, bool):
        r = int(v)
    elif isinstance(v, int):
        r = v
    elif isinstance(v, float):
        if v != v or abs(v) > 9.3e18:
            raise SqlError(8115, 16, "Arithmetic overflow error converting expression to data type %s." % name)
        r = int(v)
    elif isinstance(v, str):
        if src is not None and (src.name in EXACT_TYPES or src.name in APPROX_TYPES):
            r = int(to_decimal(v, src))
        elif _INT_RE.match(v):
            r = int(v.replace(' ', ''))
        elif not v.strip():
            r = 0
        else:
            raise SqlError(245, 16, "Conversion failed when converting the %s value '%s' to data type %s."
                           % (_source_label(v, src), v, name))
    elif isinstance(v, (bytes, bytearray)):
        r = int.from_bytes(v, 'big', signed=True) if v else 0
    elif isinstance(v, D):
        r = int(v)
    else:
        raise SqlError(245, 16, "Conversion failed when converting the value to data type %s." % name)
    lo, hi = INT_RANGES[name]
    if not lo <= r <= hi:
        raise SqlError(8115, 16, "Arithmetic overflow error converting expression to data type %s." % name)
    return r


def _to_bit(v, src):
    if isinstance(v, str):
        s = v.strip().lower()
        if s == 'true':
            return 1
        if s == 'false':
            return 0
        if src is not None and src.name in EXACT_TYPES:
            return 0 if to_decimal(v) == 0 else 1
        if _NUM_RE.match(s):
            return 0 if float(s) == 0 else 1
        raise SqlError(245, 16, "Conversion failed when converting the %s value '%s' to data type bit."
                       % (_source_label(v, src), v))
    if isinstance(v, (bytes, bytearray)):
        return 1 if any(v) else 0
    return 0 if v == 0 else 1


def _to_float(v, t, src):
    if isinstance(v, (int, float)):
        r = float(v)
    elif isinstance(v, str):
        s = v.strip()
        if not _NUM_RE.match(s):
            if not s:
                return 0.0
            raise SqlError(8114, 16, "Error converting data type %s to float." % _source_label(v, src))
        r = float(s)
    elif isinstance(v, D):
        r = float(v)
    elif isinstance(v, (bytes, bytearray)):
        raise SqlError(529, 16, "Explicit conversion from data type varbinary to float is not allowed.")
    else:
        r = float(v)
    if t.name == 'real':
        import struct
        r = struct.unpack('<f', struct.pack('<f', r))[0]
    return r


def _to_exact(v, t, src):
    dv = to_decimal(v, src, t.name)
    name = t.name
    if name in ('money', 'smallmoney'):
        q = quantize(dv, 4)
        lo, hi = (D('-922337203685477.5808'), D('922337203685477.5807')) if name == 'money' else \
            (D('-214748.3648'), D('214748.3647'))
        if not lo <= q <= hi:
            raise SqlError(8115, 16, "Arithmetic overflow error converting expression to data type %s." % name)
        return dec_text(q)
    q = quantize(dv, t.scale)
    digits = len(q.as_tuple().digits) if q != 0 else 1
    if max(digits, t.scale) > t.precision or (q != 0 and q.adjusted() + 1 > t.precision - t.scale):
        raise SqlError(8115, 16, "Arithmetic overflow error converting %s to data type numeric."
                       % ('numeric' if src is None or src.name in EXACT_TYPES else _source_label(v, src)))
    return dec_text(q)


# --- date and time parsing

MONTHS = {m: i + 1 for i, m in enumerate(
    ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec'])}
_ISO_RE = re.compile(
    r'^(\d{4})-(\d{1,2})-(\d{1,2})'
    r'(?:[T ]+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,:](\d{0,9}))?)?\s*([AaPp][Mm])?)?'
    r'\s*(Z|[+-]\d{2}:?\d{2})?$')
_COMPACT_RE = re.compile(
    r'^(\d{4})(\d{2})(\d{2})(?:[T ]+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{0,9}))?)?\s*([AaPp][Mm])?)?$')
_MDY_RE = re.compile(
    r'^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2,4})(?:[T ]+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{0,9}))?)?\s*([AaPp][Mm])?)?$')
_MON_RE = re.compile(
    r'^([A-Za-z]{3})[a-z]*\.?\s+(\d{1,2}),?\s+(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{0,9}))?)?\s*([AaPp][Mm])?)?$')
_DMONY_RE = re.compile(
    r'^(\d{1,2})[ -]([A-Za-z]{3})[a-z]*[ -](\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{0,9}))?)?\s*([AaPp][Mm])?)?$')
_TIME_RE = re.compile(r'^(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{0,9}))?)?\s*([AaPp][Mm])?\s*(Z|[+-]\d{2}:?\d{2})?$')


class DT:
    """A broken-down date/time; nanos is the fraction in units of 100ns (0..9999999)."""
    __slots__ = ('y', 'mo', 'd', 'h', 'mi', 's', 'frac', 'off', 'has_date', 'has_time')

    def __init__(self, y=1900, mo=1, d=1, h=0, mi=0, s=0, frac=0, off=None, has_date=True, has_time=True):
        self.y, self.mo, self.d, self.h, self.mi, self.s, self.frac, self.off = y, mo, d, h, mi, s, frac, off
        self.has_date, self.has_time = has_date, has_time


def _conv_fail(v, t):
    if t.name in ('datetime', 'smalldatetime'):
        return SqlError(241, 16, "Conversion failed when converting date and/or time from character string.")
    return SqlError(241, 16, "Conversion failed when converting date and/or time from character string.")


def _mk(v, t, y, mo, d, h, mi, s, frac, ampm, off, has_date=True, has_time=True):
    # only a year written with one or two digits takes the two-digit-year cutoff (2049);
    # '0001-01-01' is year 1
    two_digit_year = isinstance(y, str) and len(y) <= 2
    y, mo, d = int(y), int(mo), int(d)
    h = int(h) if h else 0
    mi = int(mi) if mi else 0
    s = int(s) if s else 0
    f = 0
    if frac:
        f = int((frac + '0000000')[:7])
        if len(frac) > 7 and int(frac[7]) >= 5:
            f += 1
    if ampm:
        ap = ampm.lower()
        if h > 12:
            raise _conv_fail(v, t)
        if ap == 'pm' and h < 12:
            h += 12
        elif ap == 'am' and h == 12:
            h = 0
    offm = None
    if off:
        if off in ('Z', 'z'):
            offm = 0
        else:
            sign = -1 if off[0] == '-' else 1
            digits = off[1:].replace(':', '')
            offm = sign * (int(digits[:2]) * 60 + int(digits[2:]))
    if two_digit_year and has_date:
        y += 2000 if y < 50 else 1900
    try:
        _dt.date(y, mo, d)
    except ValueError:
        if t.name in ('datetime', 'smalldatetime'):
            raise SqlError(242, 16, "The conversion of a varchar data type to a %s data type resulted in an "
                           "out-of-range value." % t.name)
        raise _conv_fail(v, t)
    if h > 23 or mi > 59 or s > 59:
        raise _conv_fail(v, t)
    return DT(y, mo, d, h, mi, s, f, offm, has_date, has_time)


def parse_datetime_text(v, t):
    s = v.strip()
    if not s:
        return DT(1900, 1, 1)
    m = _ISO_RE.match(s) or _COMPACT_RE.match(s)
    if m:
        g = m.groups()
        return _mk(v, t, g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8] if len(g) > 8 else None)
    m = _MDY_RE.match(s)
    if m:
        g = m.groups()
        return _mk(v, t, g[2], g[0], g[1], g[3], g[4], g[5], g[6], g[7], None)
    m = _MON_RE.match(s)
    if m and m.group(1).lower() in MONTHS:
        g = m.groups()
        return _mk(v, t, g[2], MONTHS[g[0].lower()], g[1], g[3], g[4], g[5], g[6], g[7], None)
    m = _DMONY_RE.match(s)
    if m and m.group(2).lower() in MONTHS:
        g = m.groups()
        return _mk(v, t, g[2], MONTHS[g[1].lower()], g[0], g[3], g[4], g[5], g[6], g[7], None)
    m = _TIME_RE.match(s)
    if m:
        g = m.groups()
        return _mk(v, t, 1900, 1, 1, g[0], g[1], g[2], g[3], g[4], g[5], has_date=False)
    raise _conv_fail(v, t)


def dt_from_storage(v):
    """Parses a stored date/time text (always in one of our ISO forms)."""
    s = v
    n = len(s)
    if n >= 10 and s[4] == '-':
        y, mo, d = int(s[0:4]), int(s[5:7]), int(s[8:10])
        if n == 10:
            return DT(y, mo, d, has_time=False)
        rest = s[11:]
        has_date = True
    else:
        y, mo, d = 1900, 1, 1
        rest = s
        has_date = False
    off = None
    sp = rest.find(' ')
    if sp >= 0:
        o = rest[sp + 1:]
        rest = rest[:sp]
        sign = -1 if o[0] == '-' else 1
        off = sign * (int(o[1:3]) * 60 + int(o[4:6]))
    h, mi, sec = int(rest[0:2]), int(rest[3:5]), int(rest[6:8])
    frac = 0
    if len(rest) > 9:
        frac = int((rest[9:] + '0000000')[:7])
    return DT(y, mo, d, h, mi, sec, frac, off, has_date, True)


def _frac_text(frac, scale):
    if scale == 0:
        return ''
    return '.' + ('%07d' % frac)[:scale]


def _round_frac(x, scale):
    """Rounds the 100ns fraction of x to the given number of digits, carrying into seconds."""
    unit = 10 ** (7 - scale)
    f = (x.frac + unit // 2) // unit * unit
    if f >= 10000000:
        f -= 10000000
        _add_seconds(x, 1)
    x.frac = f


def _add_seconds(x, n):
    base = _dt.datetime(x.y, x.mo, x.d, x.h, x.mi, x.s) + _dt.timedelta(seconds=n)
    x.y, x.mo, x.d, x.h, x.mi, x.s = base.year, base.month, base.day, base.hour, base.minute, base.second


def dt_to_storage(x, t):
    n = t.name
    if n == 'date':
        return '%04d-%02d-%02d' % (x.y, x.mo, x.d)
    if n == 'time':
        _round_frac(x, t.scale)
        return '%02d:%02d:%02d%s' % (x.h, x.mi, x.s, _frac_text(x.frac, t.scale))
    if n == 'datetime':
        # datetime keeps 1/300 s ticks: round to them, then show milliseconds as SQL Server does.
        ticks = (x.frac * 300 + 5000000) // 10000000
        ms = (ticks * 1000 + 150) // 300
        if ms >= 1000:
            ms -= 1000
            _add_seconds(x, 1)
        if not 1753 <= x.y <= 9999:
            raise SqlError(242, 16, "The conversion of a varchar data type to a datetime data type resulted in "
                           "an out-of-range value.")
        return '%04d-%02d-%02d %02d:%02d:%02d.%03d' % (x.y, x.mo, x.d, x.h, x.mi, x.s, ms)
    if n == 'smalldatetime':
        secs = x.s + x.frac / 1e7
        x.s = 0
        x.frac = 0
        if secs >= 29.999:
            _add_seconds(x, 60)
        if not 1900 <= x.y <= 2079:
            raise SqlError(242, 16, "The conversion of a varchar data type to a smalldatetime data type "
                           "resulted in an out-of-range value.")
        return '%04d-%02d-%02d %02d:%02d:00' % (x.y, x.mo, x.d, x.h, x.mi)
    _round_frac(x, t.scale)
    base = '%04d-%02d-%02d %02d:%02d:%02d%s' % (x.y, x.mo, x.d, x.h, x.mi, x.s, _frac_text(x.frac, t.scale))
    if n == 'datetimeoffset':
        off = x.off or 0
        sign = '-' if off < 0 else '+'
        return '%s %s%02d:%02d' % (base, sign, abs(off) // 60, abs(off) % 60)
    return base


def _date_from_number(v):
    days = float(v)
    base = _dt.datetime(1900, 1, 1) + _dt.timedelta(days=days)
    return DT(base.year, base.month, base.day, base.hour, base.minute, base.second, base.microsecond * 10)


def _to_date(v, t, src):
    if isinstance(v, str):
        if src is not None and src.name in DATE_TYPES:
            x = dt_from_storage(v)
        else:
            x = parse_datetime_text(v, t)
    elif isinstance(v, (int, float)) and not isinstance(v, bool):
        if t.name not in ('datetime', 'smalldatetime'):
            raise SqlError(529, 16, "Explicit conversion from data type int to %s is not allowed." % t.name)
        x = _date_from_number(v)
    elif isinstance(v, _dt.datetime):
        x = DT(v.year, v.month, v.day, v.hour, v.minute, v.second, v.microsecond * 10)
    elif isinstance(v, _dt.date):
        x = DT(v.year, v.month, v.day)
    else:
        raise SqlError(529, 16, "Explicit conversion from data type %s to %s is not allowed."
                       % (_source_label(v, src), t.name))
    if t.name == 'datetimeoffset' and x.off is None:
        x.off = 0
    return dt_to_storage(x, t)


# --- text forms

def float_text(f, real=False):
    """CAST(float AS varchar) style: up to 6 significant digits, scientific when large."""
    if f == 0:
        return '0'
    s = '%.6g' % f if not real else '%.6g' % f
    if 'e' in s:
        mant, exp = s.split('e')
        e = int(exp)
        return '%se%s%03d' % (mant, '+' if e >= 0 else '-', abs(e))
    return s


def datetime_text(v, src, style):
    x = dt_from_storage(v)
    n = src.name
    if style in (None, 0, 100) and n in ('datetime', 'smalldatetime'):
        h12 = x.h % 12 or 12
        return '%s %2d %d %2d:%02d%s' % (
            ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][x.mo - 1],
            x.d, x.y, h12, x.mi, 'AM' if x.h < 12 else 'PM')
    if style in (None, 0, 100, 120, 121, 126, 127, 20, 21):
        if n in ('datetime', 'smalldatetime') and style in (120, 20):
            return v[:19]
        if style in (126, 127) and x.has_date:
            s = v.replace(' ', 'T', 1)
            if n == 'datetime' and s.endswith('.000'):
                s = s[:-4]
            return s
        return v
    if style in (23,):
        return v[:10]
    if style in (112, 12):
        return '%04d%02d%02d' % (x.y, x.mo, x.d) if style == 112 else '%02d%02d%02d' % (x.y % 100, x.mo, x.d)
    if style in (101, 1):
        return '%02d/%02d/%s' % (x.mo, x.d, x.y if style == 101 else '%02d' % (x.y % 100))
    if style in (103, 3):
        return '%02d/%02d/%s' % (x.d, x.mo, x.y if style == 103 else '%02d' % (x.y % 100))
    if style in (104, 4):
        return '%02d.%02d.%s' % (x.d, x.mo, x.y if style == 104 else '%02d' % (x.y % 100))
    if style in (102, 2):
        return '%s.%02d.%02d' % (x.y if style == 102 else '%02d' % (x.y % 100), x.mo, x.d)
    if style in (105, 5):
        return '%02d-%02d-%s' % (x.d, x.mo, x.y if style == 105 else '%02d' % (x.y % 100))
    if style in (110, 10):
        return '%02d-%02d-%s' % (x.mo, x.d, x.y if style == 110 else '%02d' % (x.y % 100))
    if style in (111, 11):
        return '%s/%02d/%02d' % (x.y if style == 111 else '%02d' % (x.y % 100), x.mo, x.d)
    if style in (108, 8, 24):
        return '%02d:%02d:%02d' % (x.h, x.mi, x.s)
    if style in (114, 14):
        return '%02d:%02d:%02d:%03d' % (x.h, x.mi, x.s, x.frac // 10000)
    return v


def _to_text(v, t, src, style=None):
    if isinstance(v, str):
        if src is not None and src.name in DATE_TYPES:
            return datetime_text(v, src, style)
        if src is not None and src.name in ('money', 'smallmoney') and style in (None, 0):
            return dec_text(quantize(D(v), 2))
        return v
    if isinstance(v, bool):
        return '1' if v else '0'
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        if style in (1, 2, 3):
            return ('%.16e' if style == 2 else '%.8e' if style == 1 else '%.17g') % v
        return float_text(v, src is not None and src.name == 'real')
    if isinstance(v, D):
        return dec_text(v)
    if isinstance(v, (bytes, bytearray)):
        if style in (1, 2):
            h = bytes(v).hex().upper()
            return '0x' + h if style == 1 else h
        if t.name in UNI_TYPES:
            b = bytes(v)
            if len(b) % 2:
                b += b'\x00'
            return b.decode('utf-16-le', 'replace')
        return bytes(v).decode('cp1252', 'replace')
    return str(v)


def _to_binary(v, t, src):
    if isinstance(v, (bytes, bytearray)):
        return bytes(v)
    if isinstance(v, str):
        if src is not None and src.name in UNI_TYPES:
            return v.encode('utf-16-le')
        if src is not None and src.name == 'uniqueidentifier':
            return uuid.UUID(v).bytes_le
        return v.encode('cp1252', 'replace')
    if isinstance(v, bool):
        return bytes([int(v)])
    if isinstance(v, int):
        size = {'tinyint': 1, 'smallint': 2, 'bigint': 8}.get(src.name if src else 'int', 4)
        return (v & ((1 << (8 * size)) - 1)).to_bytes(size, 'big')
    raise SqlError(529, 16, "Explicit conversion from data type %s to %s is not allowed."
                   % (_source_label(v, src), t.name))


def _to_guid(v, src):
    if isinstance(v, (bytes, bytearray)):
        if len(v) != 16:
            raise SqlError(8169, 16, "Conversion failed when converting from a character string to uniqueidentifier.")
        return str(uuid.UUID(bytes_le=bytes(v))).upper()
    if isinstance(v, str):
        s = v.strip()
        if s.startswith('{') and s.endswith('}'):
            s = s[1:-1]
        if len(s) >= 36:
            s36 = s[:36]
            if re.match(r'^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$', s36):
                return s36.upper()
        raise SqlError(8169, 16, "Conversion failed when converting from a character string to uniqueidentifier.")
    raise SqlError(529, 16, "Explicit conversion from data type %s to uniqueidentifier is not allowed."
                   % _source_label(v, src))


def utf16_len(s):
    """Length in UTF-16 code units, the unit of nchar/nvarchar lengths, LEN and DATALENGTH."""
    if s.isascii():
        return len(s)
    return len(s.encode('utf-16-le', 'surrogatepass')) // 2


def utf16_prefix(s, units):
    """The longest prefix of s that fits in the given number of UTF-16 code units.

    A surrogate pair that would be split is left out whole: a lone surrogate cannot be stored."""
    if s.isascii():
        return s[:units]
    out = 0
    for i, c in enumerate(s):
        out += 2 if c > '\uffff' else 1
        if out > units:
            return s[:i]
    return s


def utf16_ljust(s, units):
    return s + ' ' * (units - utf16_len(s))


def code_page_text(s):
    """What a varchar keeps of a text: characters outside code page 1252 become '?'."""
    if s.isascii():
        return s
    return s.encode('cp1252', 'replace').decode('cp1252')


def convert(v, t, src=None, style=None, strict_len=False, column=None):
    """Converts a value of (optional) source type src to the storage form of t.

    strict_len: assignment into a column, where an over-long string is an error (2628);
    otherwise (CAST/CONVERT) it is cut like SQL Server does."""
    if v is None:
        return None
    n = t.name
    if n in INT_TYPES:
        return _to_int(v, t, src)
    if n == 'bit':
        return _to_bit(v, src)
    if n in EXACT_TYPES:
        return _to_exact(v, t, src)
    if n in APPROX_TYPES:
        return _to_float(v, t, src)
    if n in DATE_TYPES:
        return _to_date(v, t, src)
    if n in CHAR_TYPES:
        s = _to_text(v, t, src, style)
        if n in ANSI_TYPES:
            s = code_page_text(s)
            if t.length is not None and t.length > 0 and len(s) > t.length:
                if strict_len and s[t.length:].strip(' '):
                    raise truncation_error(column, s[:t.length])
                s = s[:t.length]
            if n == 'char' and t.length and len(s) < t.length:
                s = s + ' ' * (t.length - len(s))
            return s
        if t.length is not None and t.length > 0 and utf16_len(s) > t.length:
            kept = utf16_prefix(s, t.length)
            if strict_len and s[len(kept):].strip(' '):
                raise truncation_error(column, kept)
            s = kept
        if n == 'nchar' and t.length:
            s = utf16_ljust(s, t.length)
        return s
    if n in BIN_TYPES:
        b = _to_binary(v, t, src)
        if t.length is not None and t.length > 0 and len(b) > t.length:
            if strict_len:
                raise truncation_error(column, '0x' + b[:t.length].hex().upper(), binary=True)
            b = b[:t.length]
        if n == 'binary' and t.length and len(b) < t.length:
            b = b + b'\x00' * (t.length - len(b))
        return b
    if n == 'uniqueidentifier':
        return _to_guid(v, src)
    return v


class ServedVersion:
    """Which SQL Server the stand-in answers as; set once at start-up."""
    version_2000 = False


# types that SQL Server 2000 did not have
TYPES_AFTER_2000 = frozenset(('date', 'time', 'datetime2', 'datetimeoffset', 'xml'))


def check_served_type(t, written, context='ddl', position=1):
    """Refuses a type that a user wrote if the served version has no such type."""
    if not ServedVersion.version_2000:
        return
    if t.name in TYPES_AFTER_2000:
        raise unknown_type_error(written, context, position)
    if t.is_max:
        raise SqlError(102, 15, "Incorrect syntax near 'max'.")


def unknown_type_error(written, context='ddl', position=1):
    if context == 'cast':
        return SqlError(243, 16, "Type %s is not a defined system type." % written)
    return SqlError(2715, 16, "Column, parameter, or variable #%d: Cannot find data type %s." % (position, written),
                    state=6)


def truncation_error(column, truncated, binary=False):
    # SQL Server 2000 reports truncation with the old message 8152
    if column is None or ServedVersion.version_2000:
        return SqlError(8152, 16, "String or binary data would be truncated.")
    table, col = column
    return SqlError(2628, 16, "String or binary data would be truncated in table '%s', column '%s'. "
                    "Truncated value: '%s'." % (table, col, truncated))


def python_type_guess(v):
    """The type SQL Server would give a value whose expression type we could not infer."""
    if v is None:
        return INT_T
    if isinstance(v, bool):
        return BIT_T
    if isinstance(v, int):
        return BIGINT_T if not -2147483648 <= v <= 2147483647 else INT_T
    if isinstance(v, float):
        return FLOAT_T
    if isinstance(v, (bytes, bytearray)):
        return SqlType('varbinary', -1 if len(v) > 8000 else 8000)
    if isinstance(v, str):
        return NVARCHARMAX_T if utf16_len(v) > 4000 else NVARCHAR4000_T
    return NVARCHAR4000_T
