"""Encodes blocks of result rows into ROW tokens a column at a time.

A large SELECT spends most of its time turning values into wire bytes. Here a block of rows is cut into
columns, each column is encoded by C-level loops (map over struct packers, str.encode, int.to_bytes, and
memos for values that repeat, such as dates), and the pieces are woven back into rows with one join. The
bytes are exactly those of tds_wire.RowEncoder: a column whose values are not in the stored form a fast
loop expects goes through RowEncoder's per-value encoder, and a block that fails anywhere is encoded again
by RowEncoder as a whole, so every odd value, conversion and error behaves as it always did."""

import codecs
import datetime as _dt
import encodings.cp1252
import operator
from itertools import repeat

import tds_wire as W
from standin_types import time_len, decimal_storage_len

_NONE_TYPE = type(None)
_ROW = b'\xd1'
_BIT_BYTES = (b'\x01\x00', b'\x01\x01')
_ZERO_LE = (0).__le__
_TO_BYTES = int.to_bytes
_FIRST = operator.itemgetter(0)
_CP1252_TABLE = encodings.cp1252.encoding_table
_ADD = operator.add
_LITTLE = 'little'
# fewer rows than this go through the row encoder, which is as quick for them and builds no tables
_SMALL_BLOCK = 32
# a memo of repeating values is dropped when it grows past this many entries
_MEMO_LIMIT = 100000


class _Memo(dict):
    """Values that repeat in a column (dates), each computed once."""

    def __init__(self, compute):
        super().__init__()
        self.compute = compute

    def fill(self, keys):
        """The entries of keys (a sequence), computing those not seen before; an entry is never None."""
        found = list(map(self.get, keys))
        if None not in found:
            return found
        missing = set(keys).difference(self)
        if len(self) + len(missing) > _MEMO_LIMIT:
            self.clear()
            missing = set(keys)
        compute = self.compute
        for k in missing:
            self[k] = compute(k)
        return list(map(self.__getitem__, keys))


def _days_0001(text):
    return (_dt.date(int(text[0:4]), int(text[5:7]), int(text[8:10])).toordinal() - 1).to_bytes(3, _LITTLE)


def _days_1900(text):
    return W.P_i(_dt.date(int(text[0:4]), int(text[5:7]), int(text[8:10])).toordinal() - W.DAY_1900)


# the two-byte length before a value of a non-MAX type (at most 8000 bytes; a longer value takes the row
# encoder, which packs its length)
_length_prefix = [W.P_H(n) for n in range(8001)].__getitem__


_DATE_PART = operator.itemgetter(slice(0, 10))
_MINUTE_PART = operator.itemgetter(slice(11, 16))
_SECOND_PART = operator.itemgetter(slice(17, 19))
_MILLIS_PART = operator.itemgetter(slice(20, 23))


class _Column:
    """The encoding of one result column: encode(values) gives one or more streams of bytes, one entry per
    value in each, whose concatenation per value is the value's wire form."""

    def __init__(self, t, exact):
        self.null = W.encoder_spec(t)[0]
        self.exact = exact

    def encode(self, values):
        kinds = set(map(type, values))
        if _NONE_TYPE not in kinds:
            return self._streams(values, kinds)
        if len(kinds) == 1:
            return ((self.null,) * len(values),)
        present = [v for v in values if v is not None]
        kinds.discard(_NONE_TYPE)
        streams = self._streams(present, kinds)
        pieces = iter(streams[0] if len(streams) == 1 else map(b''.join, zip(*streams)))
        null = self.null
        take = pieces.__next__
        return ([null if v is None else take() for v in values],)

    def _streams(self, values, kinds):
        streams = self.fast(values, kinds)
        if streams is None:
            return (map(self.exact, values),)
        return streams

    def fast(self, values, kinds):
        """Streams for values (none of them NULL) of the given Python types, or None to encode each value
        with the exact encoder."""
        return None


class _PerValue(_Column):
    def encode(self, values):
        return (map(self.exact, values),)


class _Packed(_Column):
    """int, bigint, smallint, tinyint, float, real: the same struct packer the row encoder uses."""

    def __init__(self, t, exact, fmt, size):
        super().__init__(t, exact)
        self.pack = W.struct.Struct(fmt).pack
        self.size = size

    def fast(self, values, kinds):
        return (map(self.pack, repeat(self.size, len(values)), values),)


class _Bit(_Column):
    def fast(self, values, kinds):
        return (map(_BIT_BYTES.__getitem__, map(bool, values)),)


class _Decimal(_Column):
    """decimal and numeric kept as text with exactly scale digits after the point."""

    def __init__(self, t, exact):
        super().__init__(t, exact)
        size = decimal_storage_len(t.precision)
        self.size = size
        self.scale = t.scale
        # the sign byte is 1 for a positive value or zero
        self.pack = {5: W.struct.Struct('<BBI').pack, 9: W.struct.Struct('<BBQ').pack}.get(size)
        self.heads = (bytes([size, 0]), bytes([size, 1]))
        self.point = operator.itemgetter(-t.scale - 1)

    def fast(self, values, kinds):
        # one point, scale digits after it: the digits without the point are the scaled value, read by int()
        # as the row encoder reads them
        if kinds != {str}:
            return None
        n = len(values)
        if self.scale:
            if '\n'.join(values).count('.') != n or ''.join(map(self.point, values)) != '.' * n:
                return None
            numbers = list(map(int, map(str.replace, values, repeat('.'), repeat(''))))
        else:
            if '\n'.join(values).count('.'):
                return None
            numbers = list(map(int, values))
        positive = map(_ZERO_LE, numbers)
        magnitudes = map(abs, numbers)
        if self.pack is not None:
            return (map(self.pack, repeat(self.size, n), positive, magnitudes),)
        return (map(self.heads.__getitem__, positive),
                map(_TO_BYTES, magnitudes, repeat(self.size - 1), repeat(_LITTLE)))


_CLOCKS = {}


def _clock_units(unit):
    """Two tables for a time of day in units of 1/unit s: 'HH:MM' of every minute of a day, and 'SS' of every
    second of a minute (built once per unit)."""
    tables = _CLOCKS.get(unit)
    if tables is None:
        minutes = {'%02d:%02d' % (m // 60, m % 60): m * 60 * unit for m in range(1440)}
        seconds = {'%02d' % s: s * unit for s in range(60)}
        tables = _CLOCKS[unit] = (minutes.__getitem__, seconds.__getitem__)
    return tables


def _fractions(scale):
    """The fraction digits of a stored time at a scale up to 4, as their number."""
    return {'%0*d' % (scale, f): f for f in range(10 ** scale)}


class _Clock(_Column):
    """time(n) and datetime2(n) in their stored text form: 'YYYY-MM-DD ' for datetime2, 'HH:MM:SS', and
    '.' with scale digits when the scale is not 0. Only exactly that form takes the fast loop; hours,
    minutes, seconds and short fractions come from tables that hold nothing else."""

    def __init__(self, t, exact, with_date):
        super().__init__(t, exact)
        scale = t.scale
        self.scale = scale
        self.time_len = time_len(scale)
        self.with_date = with_date
        self.head = bytes([self.time_len + (3 if with_date else 0)])
        # length byte and time in one piece where struct has the size
        self.pack = W.struct.Struct('<BI').pack if self.time_len == 4 else None
        clock_at = 11 if with_date else 0
        self.length = clock_at + 8 + (scale + 1 if scale else 0)
        self.colon_at = clock_at + 5
        self.point_at = clock_at + 8
        self.minute_part = operator.itemgetter(slice(clock_at, clock_at + 5))
        self.second_part = operator.itemgetter(slice(clock_at + 6, clock_at + 8))
        self.fraction_part = operator.itemgetter(slice(clock_at + 9, clock_at + 9 + scale))
        self.fractions = _fractions(scale).__getitem__ if 0 < scale <= 4 else None
        self.days = _Memo(_days_0001)

    def fast(self, values, kinds):
        if kinds != {str} or set(map(len, values)) != {self.length}:
            return None
        n = len(values)
        step = self.length
        text = ''.join(values)
        if (self.with_date and text[4::step] != '-' * n) or text[self.colon_at::step] != ':' * n:
            return None
        minutes, seconds = _clock_units(10 ** self.scale)
        units = map(_ADD, map(minutes, map(self.minute_part, values)), map(seconds, map(self.second_part, values)))
        if self.scale:
            if text[self.point_at::step] != '.' * n:
                return None
            digits = map(self.fraction_part, values)
            if self.fractions is not None:
                fractions = map(self.fractions, digits)
            else:
                digits = list(digits)
                joined = ''.join(digits)
                if not (joined.isascii() and joined.isdigit()):
                    return None
                fractions = map(int, digits)
            units = map(_ADD, units, fractions)
        if self.pack is not None:
            streams = [map(self.pack, repeat(self.head[0], n), units)]
        else:
            streams = [(self.head,) * n, map(_TO_BYTES, units, repeat(self.time_len), repeat(_LITTLE))]
        if self.with_date:
            streams.append(self.days.fill(list(map(_DATE_PART, values))))
        return streams


class _DateTime(_Column):
    """datetime in its stored text form 'YYYY-MM-DD HH:MM:SS.mmm'."""

    # a millisecond as 1/300 s ticks, rounded as the row encoder rounds it
    TICKS = {'%03d' % ms: (ms * 3 + 5) // 10 for ms in range(1000)}

    def __init__(self, t, exact):
        super().__init__(t, exact)
        self.days = _Memo(_days_1900)

    def fast(self, values, kinds):
        if kinds != {str} or set(map(len, values)) != {23}:
            return None
        n = len(values)
        minutes, seconds = _clock_units(300)
        clock = map(_ADD, map(minutes, map(_MINUTE_PART, values)), map(seconds, map(_SECOND_PART, values)))
        ticks = map(_ADD, clock, map(self.TICKS.__getitem__, map(_MILLIS_PART, values)))
        return ((b'\x08',) * n, self.days.fill(list(map(_DATE_PART, values))), map(W.P_i, ticks))


class _Date(_Column):
    def __init__(self, t, exact):
        super().__init__(t, exact)
        self.memo = _Memo(self.exact)

    def fast(self, values, kinds):
        if kinds != {str}:
            return None
        return (self.memo.fill(values),)


class _Text(_Column):
    """char, varchar, nchar, nvarchar without padding, MAX included."""

    def __init__(self, t, exact, codec, plp):
        super().__init__(t, exact)
        self.codec = codec
        self.plp = plp

    def fast(self, values, kinds):
        if kinds != {str}:
            return None
        # the codec's own function, which str.encode(codec, 'replace') ends in, without a look-up per value
        if self.codec == 'utf-16-le':
            encoded = list(map(_FIRST, map(codecs.utf_16_le_encode, values, repeat('replace'))))
        else:
            encoded = list(map(_FIRST, map(codecs.charmap_encode, values, repeat('replace'),
                                           repeat(_CP1252_TABLE))))
        if self.plp:
            return (map(W._plp, encoded),)
        return (map(_length_prefix, map(len, encoded)), encoded)


class _Binary(_Column):
    """varbinary and timestamp, MAX included."""

    def __init__(self, t, exact, plp):
        super().__init__(t, exact)
        self.plp = plp

    def fast(self, values, kinds):
        if kinds != {bytes}:
            return None
        if self.plp:
            return (map(W._plp, values),)
        return (map(_length_prefix, map(len, values)), values)


_PACKED = {'int': ('<Bi', 4), 'bigint': ('<Bq', 8), 'smallint': ('<Bh', 2), 'tinyint': ('<BB', 1),
           'float': ('<Bd', 8), 'real': ('<Bf', 4)}


def column_for(t, exact=None):
    """The column encoder for a result column of type t; exact is tds_wire.column_encoder(t) if already made."""
    if exact is None:
        exact = W.column_encoder(t)
    t = W.wire_type(t)
    n = t.name
    if n in _PACKED:
        return _Packed(t, exact, *_PACKED[n])
    if n == 'bit':
        return _Bit(t, exact)
    if n in ('decimal', 'numeric'):
        return _Decimal(t, exact)
    if n == 'time':
        return _Clock(t, exact, False)
    if n == 'datetime2':
        return _Clock(t, exact, True)
    if n == 'datetime':
        return _DateTime(t, exact)
    if n == 'date':
        return _Date(t, exact)
    if n in ('varchar', 'nvarchar') or (n in ('char', 'nchar') and t.length == -1):
        return _Text(t, exact, 'utf-16-le' if n[0] == 'n' else W.ANSI_CODEC, t.length == -1)
    if n in ('varbinary', 'timestamp') or (n == 'binary' and t.length == -1):
        return _Binary(t, exact, t.length == -1)
    return _PerValue(t, exact)


class BlockEncoder:
    """Encodes blocks of result rows of the given column types into ROW tokens."""

    def __init__(self, types):
        self.rows = W.RowEncoder(types)
        self.columns = [column_for(t, exact) for t, exact in zip(types, self.rows.col_enc)]
        self.by_columns = True

    def encode(self, rows):
        if len(rows) < _SMALL_BLOCK or not self.by_columns:
            return self.rows.encode(rows)
        try:
            return self._by_columns(rows)
        except Exception:
            # An unusual value: the row encoder finds it again and converts or reports it as it always did.
            # Such values tend to fill a whole column, so the rest of the result keeps to the row encoder.
            self.by_columns = False
            return self.rows.encode(rows)

    def _by_columns(self, rows):
        columns = list(zip(*rows))
        if len(columns) < len(self.columns):
            raise ValueError('a row is shorter than the result')
        streams = [(_ROW,) * len(rows)]
        for column, values in zip(self.columns, columns):
            streams.extend(column.encode(values))
        # the pieces of each row side by side: stream k fills every k-th place
        width = len(streams)
        pieces = [None] * (width * len(rows))
        for k, stream in enumerate(streams):
            pieces[k::width] = stream
        return b''.join(pieces)
