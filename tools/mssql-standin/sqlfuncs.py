"""T-SQL built-in functions and conversions, registered as SQLite functions on each connection."""

import datetime as _dt
import math
import random
import re
import uuid
from functools import lru_cache

from standin_errors import SqlError
from standin_types import (D, convert, parse_type_text, quantize, dec_text, dt_from_storage, dt_to_storage, DT,
                           DATE_TYPES, CHAR_TYPES, EXACT_TYPES, APPROX_TYPES, INT_TYPES, to_decimal, SqlType,
                           utf16_len)

type_of = lru_cache(maxsize=4096)(lambda text: parse_type_text(text) if text else None)


class FunctionError(Exception):
    """Carries a SqlError out of a SQLite callback (SQLite only sees a generic failure)."""


def _raise(session, err):
    session.pending_error = err
    raise FunctionError(err.message)


def _cmp_dec(a, b):
    try:
        x, y = D(a), D(b)
    except Exception:
        return (a > b) - (a < b)
    return (x > y) - (x < y)


DATEPARTS = {
    'year': 'year', 'yy': 'year', 'yyyy': 'year', 'quarter': 'quarter', 'qq': 'quarter', 'q': 'quarter',
    'month': 'month', 'mm': 'month', 'm': 'month', 'dayofyear': 'dayofyear', 'dy': 'dayofyear', 'y': 'dayofyear',
    'day': 'day', 'dd': 'day', 'd': 'day', 'week': 'week', 'wk': 'week', 'ww': 'week', 'weekday': 'weekday',
    'dw': 'weekday', 'w': 'weekday', 'hour': 'hour', 'hh': 'hour', 'minute': 'minute', 'mi': 'minute', 'n': 'minute',
    'second': 'second', 'ss': 'second', 's': 'second', 'millisecond': 'millisecond', 'ms': 'millisecond',
    'microsecond': 'microsecond', 'mcs': 'microsecond', 'nanosecond': 'nanosecond', 'ns': 'nanosecond',
    'tzoffset': 'tzoffset', 'tz': 'tzoffset',
}


def canonical_datepart(p):
    c = DATEPARTS.get(p.lower())
    if c is None:
        raise SqlError(155, 15, "'%s' is not a recognized datepart option." % p)
    return c


def _to_dt(v, src):
    if isinstance(v, str):
        if src is not None and src.name in DATE_TYPES:
            return dt_from_storage(v)
        return dt_from_storage(convert(v, SqlType('datetime2', None, None, 7)))
    if isinstance(v, (int, float)):
        return dt_from_storage(convert(v, SqlType('datetime')))
    raise SqlError(8116, 16, "Argument data type is invalid for argument 2 of dateadd function.")


def _py(x):
    return _dt.datetime(x.y, x.mo, x.d, x.h, x.mi, x.s, x.frac // 10)


def _from_py(p, frac=None, off=None):
    return DT(p.year, p.month, p.day, p.hour, p.minute, p.second,
              p.microsecond * 10 if frac is None else frac, off)


def dateadd(part, n, v, srctext):
    if v is None or n is None:
        return None
    src = type_of(srctext)
    part = canonical_datepart(part)
    n = int(float(n))
    x = _to_dt(v, src)
    target = src if (src is not None and src.name in DATE_TYPES) else SqlType('datetime')
    p = _py(x)
    frac = x.frac
    if part in ('year', 'quarter', 'month'):
        months = n * {'year': 12, 'quarter': 3, 'month': 1}[part]
        m0 = p.month - 1 + months
        y = p.year + m0 // 12
        m = m0 % 12 + 1
        import calendar
        d = min(p.day, calendar.monthrange(y, m)[1])
        p = p.replace(year=y, month=m, day=d)
        return dt_to_storage(_from_py(p, frac, x.off), target)
    if part in ('day', 'dayofyear', 'weekday'):
        p = p + _dt.timedelta(days=n)
    elif part == 'week':
        p = p + _dt.timedelta(weeks=n)
    elif part == 'hour':
        p = p + _dt.timedelta(hours=n)
    elif part == 'minute':
        p = p + _dt.timedelta(minutes=n)
    elif part == 'second':
        p = p + _dt.timedelta(seconds=n)
    else:
        units = {'millisecond': 10000, 'microsecond': 10, 'nanosecond': 0.01}[part]
        total = x.frac + int(n * units)
        secs, frac = divmod(total, 10000000)
        p = p.replace(microsecond=0) + _dt.timedelta(seconds=secs)
        return dt_to_storage(_from_py(p, int(frac), x.off), target)
    return dt_to_storage(_from_py(p, frac, x.off), target)


def datediff(part, a, b, sa, sb):
    if a is None or b is None:
        return None
    part = canonical_datepart(part)
    x, y = _to_dt(a, type_of(sa)), _to_dt(b, type_of(sb))
    if part == 'year':
        return y.y - x.y
    if part == 'quarter':
        return (y.y * 4 + (y.mo - 1) // 3) - (x.y * 4 + (x.mo - 1) // 3)
    if part == 'month':
        return (y.y * 12 + y.mo) - (x.y * 12 + x.mo)
    dx, dy = _dt.date(x.y, x.mo, x.d), _dt.date(y.y, y.mo, y.d)
    days = (dy - dx).days
    if part in ('day', 'dayofyear', 'weekday'):
        return days
    if part == 'week':
        # weeks boundaries are Sundays (DATEFIRST 7)
        return ((dy.toordinal()) // 7) - ((dx.toordinal()) // 7)
    secs = days * 86400 + (y.h * 3600 + y.mi * 60 + y.s) - (x.h * 3600 + x.mi * 60 + x.s)
    if part == 'hour':
        return days * 24 + y.h - x.h
    if part == 'minute':
        return (days * 24 + y.h - x.h) * 60 + y.mi - x.mi
    if part == 'second':
        return secs
    ticks = secs * 10000000 + y.frac - x.frac
    if part == 'millisecond':
        return secs * 1000 + y.frac // 10000 - x.frac // 10000
    if part == 'microsecond':
        return ticks // 10
    return ticks * 100


def datepart(part, v, srctext):
    if v is None:
        return None
    part = canonical_datepart(part)
    x = _to_dt(v, type_of(srctext))
    if part == 'year':
        return x.y
    if part == 'quarter':
        return (x.mo - 1) // 3 + 1
    if part == 'month':
        return x.mo
    if part == 'day':
        return x.d
    if part == 'dayofyear':
        return _dt.date(x.y, x.mo, x.d).timetuple().tm_yday
    if part == 'weekday':
        return (_dt.date(x.y, x.mo, x.d).weekday() + 1) % 7 + 1
    if part == 'week':
        d = _dt.date(x.y, x.mo, x.d)
        jan1 = _dt.date(x.y, 1, 1)
        return ((d - jan1).days + (jan1.weekday() + 1) % 7) // 7 + 1
    if part == 'hour':
        return x.h
    if part == 'minute':
        return x.mi
    if part == 'second':
        return x.s
    if part == 'millisecond':
        return x.frac // 10000
    if part == 'microsecond':
        return x.frac // 10
    if part == 'nanosecond':
        return x.frac * 100
    return x.off or 0


MONTH_NAMES = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
               'November', 'December']
DAY_NAMES = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday']


def datename(part, v, srctext):
    if v is None:
        return None
    c = canonical_datepart(part)
    if c == 'month':
        return MONTH_NAMES[datepart('month', v, srctext) - 1]
    if c == 'weekday':
        return DAY_NAMES[datepart('weekday', v, srctext) - 1]
    return str(datepart(part, v, srctext))


def now_storage(typ):
    n = _dt.datetime.now()
    x = DT(n.year, n.month, n.day, n.hour, n.minute, n.second, n.microsecond * 10)
    if typ == 'datetimeoffset':
        off = int(round((_dt.datetime.now() - _dt.datetime.utcnow()).total_seconds() / 60))
        x.off = off
        return dt_to_storage(x, SqlType('datetimeoffset', None, None, 7))
    if typ == 'utc':
        n = _dt.datetime.utcnow()
        x = DT(n.year, n.month, n.day, n.hour, n.minute, n.second, n.microsecond * 10)
        return dt_to_storage(x, SqlType('datetime'))
    if typ == 'utc2':
        n = _dt.datetime.utcnow()
        x = DT(n.year, n.month, n.day, n.hour, n.minute, n.second, n.microsecond * 10)
        return dt_to_storage(x, SqlType('datetime2', None, None, 7))
    return dt_to_storage(x, SqlType(typ, None, None, 7))


# ---- arithmetic with SQL Server result types

def _num(v, t):
    if v is None:
        return None
    if t is not None and t.name in EXACT_TYPES:
        return to_decimal(v, t)
    if isinstance(v, str):
        return to_decimal(v)
    if isinstance(v, float):
        return v
    return D(v) if not isinstance(v, D) else v


def arith(op, a, b, ta, tb, tr):
    if a is None or b is None:
        return None
    rt = type_of(tr)
    sa, sb = type_of(ta), type_of(tb)
    if rt is not None and rt.name in APPROX_TYPES:
        x, y = float(_num(a, sa)), float(_num(b, sb))
    else:
        x, y = _num(a, sa), _num(b, sb)
        if isinstance(x, float) or isinstance(y, float):
            x, y = float(x), float(y)
    if op == '+':
        r = x + y
    elif op == '-':
        r = x - y
    elif op == '*':
        r = x * y
    elif op in ('/', '%'):
        if y == 0:
            raise SqlError(8134, 16, "Divide by zero error encountered.")
        if op == '%':
            r = math.fmod(x, y) if isinstance(x, float) else (x % y)
        elif isinstance(x, D) and rt is not None and rt.name in INT_TYPES:
            q = abs(x) // abs(y)
            r = q if (x >= 0) == (y >= 0) else -q
        else:
            r = x / y
    else:
        raise SqlError(402, 16, "The data types are incompatible in the %s operator." % op)
    if rt is None:
        return float(r) if isinstance(r, float) else dec_text(r)
    if rt.name in INT_TYPES:
        return convert(int(r), rt)
    return convert(r, rt)


def int_div(a, b):
    if a is None or b is None:
        return None
    if b == 0:
        raise SqlError(8134, 16, "Divide by zero error encountered.")
    if isinstance(a, int) and isinstance(b, int):
        q = abs(a) // abs(b)
        return q if (a >= 0) == (b >= 0) else -q
    return a / b


def int_mod(a, b):
    if a is None or b is None:
        return None
    if b == 0:
        raise SqlError(8134, 16, "Divide by zero error encountered.")
    if isinstance(a, int) and isinstance(b, int):
        r = abs(a) % abs(b)
        return r if a >= 0 else -r
    return math.fmod(a, b)


def plus_unknown(a, b, ta, tb):
    """'+' where the compiler could not tell string concatenation from addition."""
    if a is None or b is None:
        return None
    sa, sb = type_of(ta), type_of(tb)
    a_str = isinstance(a, str) and (sa is None or sa.name in CHAR_TYPES)
    b_str = isinstance(b, str) and (sb is None or sb.name in CHAR_TYPES)
    if a_str and b_str:
        return a + b
    if (sa is not None and sa.name in DATE_TYPES) or (sb is not None and sb.name in DATE_TYPES):
        if sa is not None and sa.name in DATE_TYPES:
            return dateadd('day', b, a, ta)
        return dateadd('day', a, b, tb)
    if isinstance(a, (bytes, bytearray)) and isinstance(b, (bytes, bytearray)):
        return bytes(a) + bytes(b)
    if a_str:
        a = convert(a, SqlType('float') if '.' in a or 'e' in a.lower() else SqlType('bigint'))
    if b_str:
        b = convert(b, SqlType('float') if '.' in b or 'e' in b.lower() else SqlType('bigint'))
    return _num(a, sa) + _num(b, sb) if not isinstance(a, int) or not isinstance(b, int) else a + b


# ---- string functions

def ms_len(v):
    if v is None:
        return None
    if isinstance(v, (bytes, bytearray)):
        return len(v)
    if not isinstance(v, str):
        v = str(v)
    return utf16_len(v.rstrip(' '))


def datalength(v, t):
    if v is None:
        return None
    st = type_of(t)
    if isinstance(v, (bytes, bytearray)):
        return len(v)
    if isinstance(v, str):
        if st is not None and st.name in ('nvarchar', 'nchar', 'ntext', 'xml'):
            return len(v.encode('utf-16-le'))
        if st is not None and st.name in CHAR_TYPES:
            return len(v.encode('cp1252', 'replace'))
        if st is not None and st.name in EXACT_TYPES:
            return st.max_length()
        if st is not None and st.name in DATE_TYPES:
            return st.max_length()
        return len(v.encode('cp1252', 'replace'))
    if st is not None:
        return st.max_length()
    return 8 if isinstance(v, float) else 4


def substring(v, start, length):
    if v is None or start is None or length is None:
        return None
    start, length = int(start), int(length)
    if length < 0:
        raise SqlError(537, 16, "Invalid length parameter passed to the LEFT or SUBSTRING function.")
    end = start + length
    s = max(start, 1)
    if end <= s:
        return v[:0]
    return v[s - 1:end - 1]


def left(v, n):
    if v is None or n is None:
        return None
    n = int(n)
    if n < 0:
        raise SqlError(536, 16, "Invalid length parameter passed to the left function.")
    if not isinstance(v, (str, bytes)):
        v = str(v)
    return v[:n]


def right(v, n):
    if v is None or n is None:
        return None
    n = int(n)
    if n < 0:
        raise SqlError(536, 16, "Invalid length parameter passed to the right function.")
    if not isinstance(v, (str, bytes)):
        v = str(v)
    return v[-n:] if n else v[:0]


def ms_replace(v, a, b):
    if v is None or a is None or b is None:
        return None
    if a == '':
        return v
    return re.sub(re.escape(a), lambda m: b, v, flags=re.IGNORECASE)


def charindex(a, b, start=1):
    if a is None or b is None:
        return None
    start = max(int(start or 1), 1)
    return b.lower().find(a.lower(), start - 1) + 1 if a else 0


def concat(*args):
    return ''.join('' if a is None else (a if isinstance(a, str) else
                                         (bytes(a).decode('latin-1') if isinstance(a, (bytes, bytearray))
                                          else convert(a, SqlType('nvarchar', -1))))
                   for a in args)


def replicate(v, n):
    if v is None or n is None:
        return None
    n = int(n)
    return None if n < 0 else v * n


def ms_str(v, length=10, dec=0):
    if v is None:
        return None
    length = int(length or 10)
    dec = int(dec or 0)
    s = ('%.' + str(dec) + 'f') % float(D(str(v)) if isinstance(v, str) else v)
    if len(s) > length:
        return '*' * length
    return s.rjust(length)


def stuff(v, start, length, ins):
    if v is None or start is None or length is None:
        return None
    start, length = int(start), int(length)
    if start < 1 or start > len(v) or length < 0:
        return None
    return v[:start - 1] + (ins or '') + v[start - 1 + length:]


def like_to_regex(pat, esc=None):
    out = ['^']
    i = 0
    n = len(pat)
    while i < n:
        c = pat[i]
        if esc and c == esc and i + 1 < n:
            out.append(re.escape(pat[i + 1]))
            i += 2
            continue
        if c == '%':
            out.append('.*')
        elif c == '_':
            out.append('.')
        elif c == '[':
            j = pat.find(']', i + 1)
            if j < 0:
                out.append(re.escape(c))
            else:
                body = pat[i + 1:j]
                if body.startswith('^'):
                    out.append('[^' + body[1:].replace('\\', '\\\\') + ']')
                else:
                    out.append('[' + body.replace('\\', '\\\\') + ']')
                i = j
        else:
            out.append(re.escape(c))
        i += 1
    out.append('$')
    return re.compile(''.join(out), re.IGNORECASE | re.DOTALL)


_like_cache = {}


def ms_like(v, pat, esc=None):
    if v is None or pat is None:
        return None
    key = (pat, esc)
    rx = _like_cache.get(key)
    if rx is None:
        rx = like_to_regex(pat, esc)
        if len(_like_cache) < 1000:
            _like_cache[key] = rx
    if not isinstance(v, str):
        v = str(v)
    return 1 if rx.match(v) else 0


def isnumeric(v):
    if v is None:
        return 0
    if isinstance(v, (int, float)):
        return 1
    s = str(v).strip()
    if s.startswith(('$', '+', '-')):
        s = s[1:]
    s = s.replace(',', '')
    try:
        float(s)
        return 1 if s and 'n' not in s.lower() else 0
    except ValueError:
        return 0


def isdate(v):
    if v is None:
        return 0
    try:
        convert(v, SqlType('datetime'))
        return 1
    except SqlError:
        return 0


def ms_round(v, n, trunc=0, t=None):
    if v is None or n is None:
        return None
    st = type_of(t)
    n = int(n)
    if isinstance(v, float) and not (st is not None and st.name in EXACT_TYPES):
        if trunc:
            f = 10.0 ** n
            return math.trunc(v * f) / f
        dv = D(repr(v)).quantize(D(1).scaleb(-n), rounding='ROUND_HALF_UP') if n >= 0 else \
            D(repr(v)).scaleb(n).quantize(D(1), rounding='ROUND_HALF_UP').scaleb(-n)
        return float(dv)
    if isinstance(v, int) and not isinstance(v, bool):
        if n >= 0:
            return v
        f = 10 ** (-n)
        q = (abs(v) // f) * f if trunc else ((abs(v) + f // 2) // f) * f
        return q if v >= 0 else -q
    dv = to_decimal(v)
    if n >= 0:
        r = dv.quantize(D(1).scaleb(-n), rounding='ROUND_DOWN' if trunc else 'ROUND_HALF_UP')
    else:
        r = dv.scaleb(n).quantize(D(1), rounding='ROUND_DOWN' if trunc else 'ROUND_HALF_UP').scaleb(-n)
    if st is not None and st.name in EXACT_TYPES and st.scale is not None:
        return dec_text(quantize(r, st.scale))
    return dec_text(r)


def _mathfn(fn):
    def f(v):
        if v is None:
            return None
        x = float(D(v)) if isinstance(v, str) else float(v)
        try:
            return fn(x)
        except (ValueError, OverflowError):
            raise SqlError(3623, 16, "An invalid floating point operation occurred.")
    return f


def ms_abs(v, t=None):
    if v is None:
        return None
    if isinstance(v, str):
        return dec_text(abs(D(v)))
    return abs(v)


def ms_floor(v, t=None):
    if v is None:
        return None
    if isinstance(v, str):
        return dec_text(D(v).to_integral_value(rounding='ROUND_FLOOR'))
    return math.floor(v) if isinstance(v, float) else v


def ms_ceiling(v, t=None):
    if v is None:
        return None
    if isinstance(v, str):
        return dec_text(D(v).to_integral_value(rounding='ROUND_CEILING'))
    return float(math.ceil(v)) if isinstance(v, float) else v


def ms_sign(v):
    if v is None:
        return None
    x = D(v) if isinstance(v, str) else v
    return (x > 0) - (x < 0)


def ms_power(v, p):
    if v is None or p is None:
        return None
    x = float(D(v)) if isinstance(v, str) else v
    y = float(D(p)) if isinstance(p, str) else p
    r = x ** y
    return r


def ms_neg(v):
    if v is None:
        return None
    if isinstance(v, str):
        return dec_text(-D(v))
    return -v


def ms_char(n):
    if n is None:
        return None
    n = int(n)
    return bytes([n]).decode('cp1252', 'replace') if 0 <= n <= 255 else None


def ms_unicode(v):
    return None if not v else ord(v[0])


def ms_ascii(v):
    return None if not v else v[0].encode('cp1252', 'replace')[0]


def eomonth(v, t, add=0):
    if v is None:
        return None
    x = _to_dt(v, type_of(t))
    import calendar
    m0 = x.mo - 1 + int(add or 0)
    y = x.y + m0 // 12
    m = m0 % 12 + 1
    return '%04d-%02d-%02d' % (y, m, calendar.monthrange(y, m)[1])


class SumAgg:
    """Exact SUM over decimal texts."""

    def __init__(self):
        self.total = None

    def step(self, v, t):
        if v is None:
            return
        x = to_decimal(v) if not isinstance(v, float) else D(repr(v))
        self.total = x if self.total is None else self.total + x

    def finalize(self):
        return None if self.total is None else dec_text(self.total)


class AvgAgg:
    def __init__(self):
        self.total = None
        self.n = 0

    def step(self, v, t):
        if v is None:
            return
        self._t = t
        x = to_decimal(v) if not isinstance(v, float) else D(repr(v))
        self.total = x if self.total is None else self.total + x
        self.n += 1

    def finalize(self):
        if self.total is None:
            return None
        st = type_of(self._t)
        if st is not None and st.name in INT_TYPES:
            q = abs(self.total) // self.n
            return int(q if self.total >= 0 else -q)
        if st is not None and st.name in APPROX_TYPES:
            return float(self.total / self.n)
        r = self.total / self.n
        scale = max(st.scale or 0, 6) if st is not None and st.name in ('decimal', 'numeric') else 4
        return dec_text(quantize(r, scale))


def register(conn, session):
    """Registers every function the compiled SQL may call; session gives access to per-connection state."""
    def wrap(fn):
        def inner(*args):
            try:
                return fn(*args)
            except SqlError as e:
                if session.defer_function_errors:
                    # a streamed query reports its first error after the rows before it (Session.stream_query)
                    if session.pending_error is None:
                        session.pending_error = e
                    return None
                _raise(session, e)
        return inner

    def conv(v, dst, src, style=None):
        if v is None:
            return None
        return convert(v, type_of(dst), type_of(src), style)

    def assign(v, dst, src, table, column):
        if v is None:
            return None
        return convert(v, type_of(dst), type_of(src), None, True, (table, column))

    def try_conv(v, dst, src, style=None):
        if v is None:
            return None
        try:
            return convert(v, type_of(dst), type_of(src), style)
        except SqlError:
            return None

    det = {'deterministic': True}
    fns = [
        ('_ms_conv', 3, conv), ('_ms_conv', 4, conv), ('_ms_assign', 5, assign), ('_ms_tryconv', 3, try_conv),
        ('_ms_tryconv', 4, try_conv),
        ('_ms_arith', 6, arith), ('_ms_idiv', 2, int_div), ('_ms_imod', 2, int_mod), ('_ms_plus', 4, plus_unknown),
        ('_ms_dateadd', 4, dateadd), ('_ms_datediff', 5, datediff), ('_ms_datepart', 3, datepart),
        ('_ms_datename', 3, datename), ('_ms_eomonth', 2, eomonth), ('_ms_eomonth', 3, eomonth),
        ('_ms_len', 1, ms_len), ('_ms_datalength', 2, datalength), ('_ms_substring', 3, substring),
        ('_ms_left', 2, left), ('_ms_right', 2, right), ('_ms_replace', 3, ms_replace),
        ('_ms_charindex', 2, charindex), ('_ms_charindex', 3, charindex), ('_ms_concat', -1, concat),
        ('_ms_replicate', 2, replicate), ('_ms_str', 1, ms_str), ('_ms_str', 2, ms_str), ('_ms_str', 3, ms_str),
        ('_ms_stuff', 4, stuff), ('_ms_like', 2, ms_like), ('_ms_like', 3, ms_like),
        ('_ms_isnumeric', 1, isnumeric), ('_ms_isdate', 1, isdate), ('_ms_round', 4, ms_round),
        ('_ms_abs', 1, ms_abs), ('_ms_floor', 1, ms_floor), ('_ms_ceiling', 1, ms_ceiling),
        ('_ms_sign', 1, ms_sign), ('_ms_power', 2, ms_power), ('_ms_neg', 1, ms_neg),
        ('_ms_sqrt', 1, _mathfn(math.sqrt)), ('_ms_exp', 1, _mathfn(math.exp)), ('_ms_log', 1, _mathfn(math.log)),
        ('_ms_log10', 1, _mathfn(math.log10)), ('_ms_char', 1, ms_char), ('_ms_unicode', 1, ms_unicode),
        ('_ms_ascii', 1, ms_ascii),
        ('_ms_upper', 1, lambda v: None if v is None else str(v).upper()),
        ('_ms_lower', 1, lambda v: None if v is None else str(v).lower()),
        ('_ms_reverse', 1, lambda v: None if v is None else v[::-1]),
        ('_ms_space', 1, lambda n: None if n is None or n < 0 else ' ' * int(n)),
    ]
    for name, n, fn in fns:
        conn.create_function(name, n, wrap(fn), **det)
    volatile = [
        ('_ms_getdate', 0, lambda: now_storage('datetime')),
        ('_ms_sysdatetime', 0, lambda: now_storage('datetime2')),
        ('_ms_getutcdate', 0, lambda: now_storage('utc')),
        ('_ms_sysutcdatetime', 0, lambda: now_storage('utc2')),
        ('_ms_sysdatetimeoffset', 0, lambda: now_storage('datetimeoffset')),
        ('_ms_newid', 0, lambda: str(uuid.uuid4()).upper()),
        ('_ms_rand', 0, random.random),
        ('_ms_rand', 1, lambda s: random.Random(s).random()),
        ('_ms_ident', 4, wrap(session.next_identity)),
        ('_ms_object_id', 1, wrap(session.object_id_of)),
        ('_ms_object_id', 2, wrap(session.object_id_of)),
        ('_ms_object_name', 1, wrap(session.object_name_of)),
        ('_ms_schema_name', 1, wrap(session.schema_name_of)),
    ]
    for name, n, fn in volatile:
        conn.create_function(name, n, fn)
    conn.create_aggregate('_ms_sumdec', 2, SumAgg)
    conn.create_aggregate('_ms_avg', 2, AvgAgg)
    conn.create_collation('MSDEC', _cmp_dec)
