"""Python values in the storage form of a column, as an INSERT through a client would store them.

A Python value stands for the parameter a client would send for it: int as int or bigint, bool as bit,
Decimal as numeric, float as float, str as nvarchar, bytes as varbinary, date as date, time as time(7),
datetime as datetime2(7) (datetimeoffset(7) when it has a tzinfo), UUID as uniqueidentifier. The value is
then assigned to the column by the conversion an INSERT uses (`convert` with strict lengths), so that
rounding, padding, code page 1252 and the errors are the server's own. The common pairs of value and
column type take a short path that gives the same result, since a benchmark table has a million rows."""

import datetime as _dt
import decimal
import uuid

from standin_types import DT, INT_RANGES, INT_TYPES, DATE_TYPES, SqlType, convert, dt_to_storage, utf16_len

_BIT = SqlType('bit')
_INT = SqlType('int')
_BIGINT = SqlType('bigint')
_FLOAT = SqlType('float')
_DATE = SqlType('date')
_TIME7 = SqlType('time', None, None, 7)
_DATETIME2_7 = SqlType('datetime2', None, None, 7)
_DATETIMEOFFSET_7 = SqlType('datetimeoffset', None, None, 7)
_GUID = SqlType('uniqueidentifier')


def _dt_of(v):
    """The broken-down form of a date or datetime (100 ns units); a tzinfo gives the offset in minutes."""
    if isinstance(v, _dt.datetime):
        off = None
        if v.tzinfo is not None:
            delta = v.utcoffset()
            off = int(delta.total_seconds()) // 60
        return DT(v.year, v.month, v.day, v.hour, v.minute, v.second, v.microsecond * 10, off)
    return DT(v.year, v.month, v.day)


def client_parameter(v):
    """(value, type) as a client would send v: the value in the stand-in's form of that type."""
    if v is None:
        return None, None
    if isinstance(v, bool):
        return int(v), _BIT
    if isinstance(v, int):
        if INT_RANGES['int'][0] <= v <= INT_RANGES['int'][1]:
            return v, _INT
        if INT_RANGES['bigint'][0] <= v <= INT_RANGES['bigint'][1]:
            return v, _BIGINT
        return decimal.Decimal(v), SqlType('numeric', None, 38, 0)
    if isinstance(v, float):
        return v, _FLOAT
    if isinstance(v, decimal.Decimal):
        exponent = v.as_tuple().exponent
        scale = max(0, -exponent) if isinstance(exponent, int) else 0
        return v, SqlType('numeric', None, 38, min(scale, 38))
    if isinstance(v, str):
        n = utf16_len(v)
        return v, SqlType('nvarchar', max(n, 1) if n <= 4000 else -1)
    if isinstance(v, (bytes, bytearray, memoryview)):
        b = bytes(v)
        return b, SqlType('varbinary', max(len(b), 1) if len(b) <= 8000 else -1)
    if isinstance(v, _dt.datetime):
        t = _DATETIMEOFFSET_7 if v.tzinfo is not None else _DATETIME2_7
        return dt_to_storage(_dt_of(v), t), t
    if isinstance(v, _dt.date):
        return dt_to_storage(_dt_of(v), _DATE), _DATE
    if isinstance(v, _dt.time):
        if v.tzinfo is not None:
            raise TypeError('a time with a tzinfo has no SQL Server type: %r' % (v,))
        return dt_to_storage(DT(1900, 1, 1, v.hour, v.minute, v.second, v.microsecond * 10, None, False), _TIME7), \
            _TIME7
    if isinstance(v, uuid.UUID):
        return str(v).upper(), _GUID
    raise TypeError('no SQL Server type for a Python %s: %r' % (type(v).__name__, v))


def assigned(v, t, column):
    """The storage form of v assigned to a column of type t; column is (table label, column name) for errors."""
    value, src = client_parameter(v)
    if value is None:
        return None
    return convert(value, t, src, None, True, column)


def column_encoder(t, column):
    """A function from a Python value to the storage form of a column of type t (see `assigned`)."""
    def general(v):
        return assigned(v, t, column)

    n = t.name
    if n in INT_TYPES:
        lo, hi = INT_RANGES[n]

        def encode_int(v):
            if type(v) is int and lo <= v <= hi:
                return v
            return general(v)
        return encode_int
    if n == 'bit':
        def encode_bit(v):
            if type(v) is bool:
                return int(v)
            return general(v)
        return encode_bit
    if n == 'float':
        def encode_float(v):
            if type(v) is float:
                return v
            return general(v)
        return encode_float
    if n in ('nvarchar', 'ntext', 'varchar', 'text'):
        return _text_encoder(t, general)
    if n in ('varbinary', 'image'):
        limit = None if t.length in (None, -1) else t.length

        def encode_bytes(v):
            if type(v) is bytes and (limit is None or len(v) <= limit):
                return v
            return general(v)
        return encode_bytes
    if n in DATE_TYPES:
        def encode_date(v):
            # a date or naive datetime reaches dt_to_storage as the general path's stored text would
            if (type(v) is _dt.datetime and v.tzinfo is None) or type(v) is _dt.date:
                return dt_to_storage(_dt_of(v), t)
            return general(v)
        return encode_date
    if n == 'uniqueidentifier':
        def encode_guid(v):
            if type(v) is uuid.UUID:
                return str(v).upper()
            return general(v)
        return encode_guid
    if n in ('decimal', 'numeric', 'money', 'smallmoney'):
        def encode_exact(v):
            if type(v) is decimal.Decimal and v.is_finite():
                return convert(v, t, None, None, True, column)
            return general(v)
        return encode_exact
    return general


def _text_encoder(t, general):
    unicode = t.name in ('nvarchar', 'ntext')
    limit = None if t.length in (None, -1) else t.length

    def encode_text(v):
        if type(v) is str:
            if limit is None:
                if unicode or v.isascii():
                    return v
            elif unicode:
                # a character is one or two UTF-16 code units
                if len(v) * 2 <= limit or (len(v) <= limit and utf16_len(v) <= limit):
                    return v
            elif len(v) <= limit and v.isascii():
                return v
        return general(v)
    return encode_text

