"""TDS 7.4 wire format: packets, tokens, TYPE_INFO, row encoders and RPC parameter decoding."""

import datetime as _dt
import struct
import uuid

from standin_errors import SqlError
from standin_types import (D, SqlType, decimal_storage_len, time_len, convert, quantize, dt_from_storage,
                           python_type_guess, utf16_ljust)

# packet types
PKT_BATCH = 1
PKT_RPC = 3
PKT_REPLY = 4
PKT_ATTENTION = 6
PKT_BULK = 7
PKT_TM = 14
PKT_LOGIN7 = 16
PKT_PRELOGIN = 18

# DONE status bits
DONE_FINAL = 0x00
DONE_MORE = 0x01
DONE_ERROR = 0x02
DONE_INXACT = 0x04
DONE_COUNT = 0x10
DONE_ATTN = 0x20

# ENVCHANGE types
ENV_DATABASE = 1
ENV_LANGUAGE = 2
ENV_PACKETSIZE = 4
ENV_COLLATION = 7
ENV_BEGIN_TRAN = 8
ENV_COMMIT_TRAN = 9
ENV_ROLLBACK_TRAN = 10

# SQL_Latin1_General_CP1_CI_AS: LCID 0x0409, case/accent/kana/width flags, sort id 52 (code page 1252).
COLLATION = b'\x09\x04\xd0\x00\x34'
ANSI_CODEC = 'cp1252'

P_H = struct.Struct('<H').pack
P_I = struct.Struct('<I').pack
P_i = struct.Struct('<i').pack
P_Q = struct.Struct('<Q').pack
P_HDR = struct.Struct('>BBHHBB').pack
U_H = struct.Struct('<H').unpack_from
U_I = struct.Struct('<I').unpack_from
U_i = struct.Struct('<i').unpack_from
U_q = struct.Struct('<q').unpack_from
U_Q = struct.Struct('<Q').unpack_from
U_h = struct.Struct('<h').unpack_from
U_d = struct.Struct('<d').unpack_from
U_f = struct.Struct('<f').unpack_from

DAY_1900 = _dt.date(1900, 1, 1).toordinal()


def b_varchar(s):
    e = s.encode('utf-16-le')
    return bytes([len(e) // 2]) + e


def us_varchar(s):
    e = s.encode('utf-16-le')
    return P_H(len(e) // 2) + e


# ------------------------------------------------------------------ token builders

def token_envchange(kind, new, old):
    if kind in (ENV_COLLATION, ENV_BEGIN_TRAN, ENV_COMMIT_TRAN, ENV_ROLLBACK_TRAN):
        body = bytes([kind, len(new)]) + new + bytes([len(old)]) + old
    else:
        body = bytes([kind]) + b_varchar(new) + b_varchar(old)
    return b'\xe3' + P_H(len(body)) + body


def token_message(is_error, number, state, klass, message, server, proc='', line=1):
    body = (P_i(number) + bytes([state & 0xff, klass & 0xff]) + us_varchar(message) + b_varchar(server)
            + b_varchar(proc) + P_i(line))
    return (b'\xaa' if is_error else b'\xab') + P_H(len(body)) + body


def token_loginack(tds_version, prog_name, version_bytes):
    body = b'\x01' + tds_version + b_varchar(prog_name) + version_bytes
    return b'\xad' + P_H(len(body)) + body


def token_done(status, curcmd, rowcount, token=0xfd):
    return struct.pack('<BHHQ', token, status, curcmd, rowcount)


def token_returnstatus(value):
    return b'\x79' + P_i(value)


def token_returnvalue(ordinal, name, sqltype, value):
    enc = column_encoder(sqltype)
    return (b'\xac' + P_H(ordinal) + b_varchar(name) + b'\x01' + P_I(0) + P_H(0x01 | 0x08)
            + type_info(sqltype) + enc(value))


# ------------------------------------------------------------------ TYPE_INFO for results

def _tablename_parts():
    return b'\x00'


def type_info(t):
    n = t.name
    if n in ('int', 'bigint', 'smallint', 'tinyint'):
        return bytes([0x26, {'int': 4, 'bigint': 8, 'smallint': 2, 'tinyint': 1}[n]])
    if n == 'bit':
        return b'\x68\x01'
    if n in ('decimal', 'numeric'):
        return bytes([0x6a if n == 'decimal' else 0x6c, decimal_storage_len(t.precision), t.precision, t.scale])
    if n == 'money':
        return b'\x6e\x08'
    if n == 'smallmoney':
        return b'\x6e\x04'
    if n == 'float':
        return b'\x6d\x08'
    if n == 'real':
        return b'\x6d\x04'
    if n == 'date':
        return b'\x28'
    if n == 'time':
        return bytes([0x29, t.scale])
    if n == 'datetime2':
        return bytes([0x2a, t.scale])
    if n == 'datetimeoffset':
        return bytes([0x2b, t.scale])
    if n == 'datetime':
        return b'\x6f\x08'
    if n == 'smalldatetime':
        return b'\x6f\x04'
    if n in ('char', 'varchar'):
        return bytes([0xaf if n == 'char' else 0xa7]) + P_H(0xffff if t.length == -1 else t.length) + COLLATION
    if n in ('nchar', 'nvarchar'):
        return bytes([0xef if n == 'nchar' else 0xe7]) + P_H(0xffff if t.length == -1 else t.length * 2) + COLLATION
    if n in ('binary', 'varbinary'):
        return bytes([0xad if n == 'binary' else 0xa5]) + P_H(0xffff if t.length == -1 else t.length)
    if n == 'timestamp':
        return b'\xad\x08\x00'
    if n == 'text':
        return b'\x23' + P_i(2147483647) + COLLATION + _tablename_parts()
    if n == 'ntext':
        return b'\x63' + P_i(2147483646) + COLLATION + _tablename_parts()
    if n == 'image':
        return b'\x22' + P_i(2147483647) + _tablename_parts()
    if n == 'uniqueidentifier':
        return b'\x24\x10'
    if n == 'xml':
        return b'\xf1\x00'
    # sql_variant and anything unusual travel as nvarchar(4000)
    return b'\xe7' + P_H(8000) + COLLATION


def wire_type(t):
    """The type actually described on the wire (sql_variant is sent as text)."""
    if t.name == 'sql_variant':
        return SqlType('nvarchar', 4000)
    return t


def column_flags(nullable, identity):
    """COLMETADATA flags: fNullable, and either fIdentity (read-only) or usUpdateable 'unknown'."""
    return (0x01 if nullable else 0) | (0x10 if identity else 0x08)


def colmetadata(columns):
    """columns: list of (name, SqlType, flags)."""
    parts = [b'\x81', P_H(len(columns))]
    for name, t, flags in columns:
        user_type = 80 if t.name == 'timestamp' else 0
        parts.append(P_I(user_type) + P_H(flags) + type_info(wire_type(t)) + b_varchar(name))
    return b''.join(parts)


# ------------------------------------------------------------------ value encoders

def _days_1900(v, cache={}):
    d = cache.get(v)
    if d is None:
        d = _dt.date(int(v[0:4]), int(v[5:7]), int(v[8:10])).toordinal() - DAY_1900
        if len(cache) < 100000:
            cache[v] = d
    return d


def _days_0001(v, cache={}):
    d = cache.get(v)
    if d is None:
        d = _dt.date(int(v[0:4]), int(v[5:7]), int(v[8:10])).toordinal() - 1
        if len(cache) < 100000:
            cache[v] = d
    return d


_P_DT = struct.Struct('<Bii').pack
_P_SDT = struct.Struct('<BHH').pack


def enc_datetime(v):
    ms = int(v[20:23]) if len(v) > 20 else 0
    ticks = (int(v[11:13]) * 3600 + int(v[14:16]) * 60 + int(v[17:19])) * 300 + (ms * 3 + 5) // 10
    return _P_DT(8, _days_1900(v[:10]), ticks)


def enc_smalldatetime(v):
    return _P_SDT(4, _days_1900(v[:10]), int(v[11:13]) * 60 + int(v[14:16]))


def _time_units(x, scale):
    secs = x.h * 3600 + x.mi * 60 + x.s
    return secs * 10 ** scale + x.frac // 10 ** (7 - scale)


def make_time_encoder(scale, with_date, with_offset):
    tl = time_len(scale)
    total = tl + (3 if with_date else 0) + (2 if with_offset else 0)
    head = bytes([total])

    def enc(v):
        x = dt_from_storage(v)
        if with_offset and x.off:
            base = _dt.datetime(x.y, x.mo, x.d, x.h, x.mi, x.s) - _dt.timedelta(minutes=x.off)
            x.y, x.mo, x.d, x.h, x.mi, x.s = base.year, base.month, base.day, base.hour, base.minute, base.second
        out = head + _time_units(x, scale).to_bytes(tl, 'little')
        if with_date:
            out += (_dt.date(x.y, x.mo, x.d).toordinal() - 1).to_bytes(3, 'little')
        if with_offset:
            out += struct.pack('<h', x.off or 0)
        return out
    return enc


def enc_date(v):
    return b'\x03' + _days_0001(v[:10]).to_bytes(3, 'little')


def make_decimal_encoder(scale, size):
    head_pos = bytes([size, 1])
    head_neg = bytes([size, 0])
    nb = size - 1

    def enc(v):
        if v.__class__ is not str:
            v = str(v)
        if v[0] == '-':
            head = head_neg
            v = v[1:]
        else:
            head = head_pos
        ip, _, fp = v.partition('.')
        if len(fp) != scale or 'E' in v or 'e' in v:
            q = quantize(D(v), scale)
            n = int(q.scaleb(scale))
        else:
            n = int(ip + fp) if (ip or fp) else 0
        if n == 0:
            head = head_pos
        return head + n.to_bytes(nb, 'little')
    return enc


def enc_money(v):
    n = int(D(v).scaleb(4))
    return struct.pack('<BiI', 8, n >> 32, n & 0xffffffff)


def enc_smallmoney(v):
    return struct.pack('<Bi', 4, int(D(v).scaleb(4)))


def _plp(e):
    if not e:
        return b'\x00' * 8 + b'\x00\x00\x00\x00'
    return P_Q(len(e)) + P_I(len(e)) + e + b'\x00\x00\x00\x00'


_TEXTPTR = b'\x10' + b'\x00' * 15 + b'\x01' + b'\x00' * 8


def column_encoder(t):
    """A function value -> bytes (NULL included) for one column of type t."""
    spec = encoder_spec(t)
    null, code, env = spec
    ns = dict(env)
    src = 'def enc(v):\n    if v is None: return NULL\n    return %s\n' % code
    ns['NULL'] = null
    exec(src, ns)
    return ns['enc']


def encoder_spec(t):
    """(null_bytes, expression over v giving bytes, globals) for the code generator."""
    t = wire_type(t)
    n = t.name
    g = {'struct': struct, 'P_H': P_H, 'P_Q': P_Q, 'P_I': P_I, '_plp': _plp}
    if n in ('int', 'bigint', 'smallint', 'tinyint'):
        fmt, size = {'int': ('<Bi', 4), 'bigint': ('<Bq', 8), 'smallint': ('<Bh', 2), 'tinyint': ('<BB', 1)}[n]
        g['PK'] = struct.Struct(fmt).pack
        return b'\x00', 'PK(%d, v)' % size, g
    if n == 'bit':
        return b'\x00', '(b"\\x01\\x01" if v else b"\\x01\\x00")', g
    if n in ('decimal', 'numeric'):
        g['ENC'] = make_decimal_encoder(t.scale, decimal_storage_len(t.precision))
        return b'\x00', 'ENC(v)', g
    if n == 'money':
        g['ENC'] = enc_money
        return b'\x00', 'ENC(v)', g
    if n == 'smallmoney':
        g['ENC'] = enc_smallmoney
        return b'\x00', 'ENC(v)', g
    if n in ('float', 'real'):
        g['PK'] = struct.Struct('<Bd' if n == 'float' else '<Bf').pack
        return b'\x00', 'PK(%d, v)' % (8 if n == 'float' else 4), g
    if n == 'date':
        g['ENC'] = enc_date
        return b'\x00', 'ENC(v)', g
    if n == 'time':
        g['ENC'] = make_time_encoder(t.scale, False, False)
        return b'\x00', 'ENC(v)', g
    if n == 'datetime2':
        g['ENC'] = make_time_encoder(t.scale, True, False)
        return b'\x00', 'ENC(v)', g
    if n == 'datetimeoffset':
        g['ENC'] = make_time_encoder(t.scale, True, True)
        return b'\x00', 'ENC(v)', g
    if n == 'datetime':
        g['ENC'] = enc_datetime
        return b'\x00', 'ENC(v)', g
    if n == 'smalldatetime':
        g['ENC'] = enc_smalldatetime
        return b'\x00', 'ENC(v)', g
    if n in ('char', 'varchar', 'nchar', 'nvarchar'):
        codec = 'utf-16-le' if n[0] == 'n' else ANSI_CODEC
        g['CODEC'] = codec
        if t.length == -1:
            return b'\xff' * 8, '_plp(v.encode(CODEC, "replace"))', g
        g['FIX'] = _fix_len(codec)
        if n in ('char', 'nchar') and t.length > 0:
            # a fixed-length value fills exactly its declared length (in UTF-16 units for nchar)
            g['PAD'] = utf16_ljust if n == 'nchar' else str.ljust
            g['L'] = t.length
            return b'\xff\xff', 'FIX(PAD(v, L))', g
        return b'\xff\xff', 'FIX(v)', g
    if n in ('binary', 'varbinary', 'timestamp'):
        if t.length == -1:
            return b'\xff' * 8, '_plp(bytes(v))', g
        if n == 'binary' and t.length:
            g['L'] = t.length
            return b'\xff\xff', 'P_H(L) + bytes(v).ljust(L, b"\\x00")', g
        return b'\xff\xff', 'P_H(len(v)) + bytes(v)', g
    if n in ('text', 'ntext'):
        g['TP'] = _TEXTPTR
        g['P_i'] = P_i
        codec = 'utf-16-le' if n == 'ntext' else ANSI_CODEC
        g['CODEC'] = codec
        return b'\x00', '(lambda e: TP + P_i(len(e)) + e)(v.encode(CODEC, "replace"))', g
    if n == 'image':
        g['TP'] = _TEXTPTR
        g['P_i'] = P_i
        return b'\x00', 'TP + P_i(len(v)) + bytes(v)', g
    if n == 'uniqueidentifier':
        g['UUID'] = uuid.UUID
        return b'\x00', 'b"\\x10" + UUID(v).bytes_le', g
    if n == 'xml':
        return b'\xff' * 8, '_plp(v.encode("utf-16-le"))', g
    raise SqlError(50000, 16, 'type %s cannot be sent' % n)


def _fix_len(codec):
    def fix(s):
        e = s.encode(codec, 'replace')
        return P_H(len(e)) + e
    return fix


class RowEncoder:
    """Encodes blocks of result rows into ROW tokens with code generated for the column types."""

    def __init__(self, types):
        self.types = types
        self.col_enc = [column_encoder(t) for t in types]
        g = {}
        lines = ['def encode_block(rows):', '    out = []', '    ap = out.append', '    for r in rows:',
                 '        ap(b"\\xd1")']
        for i, t in enumerate(types):
            null, code, env = encoder_spec(t)
            for k, val in env.items():
                g['%s_%d' % (k, i)] = val
            code_i = code
            for k in sorted(env, key=len, reverse=True):
                code_i = _replace_name(code_i, k, '%s_%d' % (k, i))
            g['NULL_%d' % i] = null
            lines.append('        v = r[%d]' % i)
            lines.append('        ap(NULL_%d if v is None else %s)' % (i, code_i))
        lines.append('    return b"".join(out)')
        exec('\n'.join(lines), g)
        self._fast = g['encode_block']

    def encode(self, rows):
        try:
            return self._fast(rows)
        except Exception:
            return self._slow(rows)

    def _slow(self, rows):
        out = []
        for r in rows:
            out.append(b'\xd1')
            for i, t in enumerate(self.types):
                v = r[i]
                if v is not None:
                    v = convert(v, t)
                out.append(self.col_enc[i](v))
        return b''.join(out)


def _replace_name(code, name, new):
    import re
    return re.sub(r'(?<![A-Za-z0-9_."])' + re.escape(name) + r'(?![A-Za-z0-9_])', new, code)


# ------------------------------------------------------------------ request parsing

class Reader:
    __slots__ = ('buf', 'pos')

    def __init__(self, buf, pos=0):
        self.buf = buf
        self.pos = pos

    def byte(self):
        b = self.buf[self.pos]
        self.pos += 1
        return b

    def u16(self):
        v = U_H(self.buf, self.pos)[0]
        self.pos += 2
        return v

    def u32(self):
        v = U_I(self.buf, self.pos)[0]
        self.pos += 4
        return v

    def i32(self):
        v = U_i(self.buf, self.pos)[0]
        self.pos += 4
        return v

    def take(self, n):
        v = self.buf[self.pos:self.pos + n]
        self.pos += n
        return bytes(v)

    def b_varchar(self):
        n = self.byte()
        return self.take(2 * n).decode('utf-16-le')

    def us_varchar(self):
        n = self.u16()
        return self.take(2 * n).decode('utf-16-le')

    def at_end(self):
        return self.pos >= len(self.buf)


def skip_all_headers(r):
    """Skips ALL_HEADERS; returns the transaction descriptor sent by the client (or None)."""
    total = U_I(r.buf, r.pos)[0]
    end = r.pos + total
    if total < 4 or end > len(r.buf):
        return None
    p = r.pos + 4
    desc = None
    while p < end:
        hlen = U_I(r.buf, p)[0]
        htype = U_H(r.buf, p + 4)[0]
        if htype == 2:
            desc = bytes(r.buf[p + 6:p + 14])
        p += max(hlen, 6)
    r.pos = end
    return desc


class ParamTypeInfo:
    __slots__ = ('code', 'size', 'precision', 'scale', 'plp', 'sqltype')


FIXED_TYPES = {
    0x30: ('tinyint', 1), 0x32: ('bit', 1), 0x34: ('smallint', 2), 0x38: ('int', 4), 0x7f: ('bigint', 8),
    0x3b: ('real', 4), 0x3e: ('float', 8), 0x3a: ('smalldatetime', 4), 0x3d: ('datetime', 8),
    0x3c: ('money', 8), 0x7a: ('smallmoney', 4), 0x1f: ('null', 0),
}


def read_type_info(r):
    ti = ParamTypeInfo()
    code = r.byte()
    ti.code = code
    ti.plp = False
    ti.precision = ti.scale = None
    if code in FIXED_TYPES:
        name, size = FIXED_TYPES[code]
        ti.size = size
        ti.sqltype = SqlType('int') if name == 'null' else SqlType(name)
        return ti
    if code in (0x26, 0x68, 0x6d, 0x6e, 0x6f, 0x24):
        ti.size = r.byte()
        if code == 0x26:
            ti.sqltype = SqlType({1: 'tinyint', 2: 'smallint', 4: 'int', 8: 'bigint'}[ti.size])
        elif code == 0x68:
            ti.sqltype = SqlType('bit')
        elif code == 0x6d:
            ti.sqltype = SqlType('float' if ti.size == 8 else 'real')
        elif code == 0x6e:
            ti.sqltype = SqlType('money' if ti.size == 8 else 'smallmoney')
        elif code == 0x6f:
            ti.sqltype = SqlType('datetime' if ti.size == 8 else 'smalldatetime')
        else:
            ti.sqltype = SqlType('uniqueidentifier')
        return ti
    if code in (0x6a, 0x6c, 0x37, 0x3f):
        ti.size = r.byte()
        ti.precision = r.byte()
        ti.scale = r.byte()
        ti.sqltype = SqlType('decimal' if code in (0x6a, 0x37) else 'numeric', None, ti.precision, ti.scale)
        return ti
    if code == 0x28:
        ti.size = 3
        ti.sqltype = SqlType('date')
        return ti
    if code in (0x29, 0x2a, 0x2b):
        ti.scale = r.byte()
        ti.size = 0
        ti.sqltype = SqlType({0x29: 'time', 0x2a: 'datetime2', 0x2b: 'datetimeoffset'}[code], None, None, ti.scale)
        return ti
    if code in (0xa7, 0xaf, 0xe7, 0xef, 0xa5, 0xad):
        ti.size = r.u16()
        if code in (0xa7, 0xaf, 0xe7, 0xef):
            r.take(5)
        ti.plp = ti.size == 0xffff
        name = {0xa7: 'varchar', 0xaf: 'char', 0xe7: 'nvarchar', 0xef: 'nchar', 0xa5: 'varbinary',
                0xad: 'binary'}[code]
        if ti.plp:
            length = -1
        elif code in (0xe7, 0xef):
            length = max(ti.size // 2, 1)
        else:
            length = max(ti.size, 1)
        ti.sqltype = SqlType(name, length)
        return ti
    if code in (0x23, 0x63, 0x22):
        ti.size = r.u32()
        if code != 0x22:
            r.take(5)
        ti.sqltype = SqlType({0x23: 'text', 0x63: 'ntext', 0x22: 'image'}[code])
        return ti
    if code == 0xf1:
        if r.byte():
            r.b_varchar()
            r.b_varchar()
            r.us_varchar()
        ti.plp = True
        ti.size = 0xffff
        ti.sqltype = SqlType('xml')
        return ti
    raise SqlError(8009, 16, "The incoming tabular data stream (TDS) remote procedure call (RPC) protocol stream "
                   "is incorrect. Unknown type 0x%02X." % code)


def _read_plp(r):
    total = U_Q(r.buf, r.pos)[0]
    r.pos += 8
    if total == 0xffffffffffffffff:
        return None
    parts = []
    while True:
        n = r.u32()
        if n == 0:
            break
        parts.append(r.take(n))
    return b''.join(parts)


def read_param_value(r, ti):
    """Reads one value and returns it in storage form of ti.sqltype (None for NULL)."""
    code = ti.code
    t = ti.sqltype
    if code in FIXED_TYPES:
        if code == 0x1f:
            return None
        raw = r.take(ti.size)
        return _decode_fixed(t, raw)
    if ti.plp:
        raw = _read_plp(r)
        if raw is None:
            return None
        return _decode_var(t, raw)
    if code in (0xa7, 0xaf, 0xe7, 0xef, 0xa5, 0xad):
        n = r.u16()
        if n == 0xffff:
            return None
        return _decode_var(t, r.take(n))
    if code in (0x23, 0x63, 0x22):
        n = r.i32()
        if n == -1:
            return None
        return _decode_var(t, r.take(n))
    n = r.byte()
    if n == 0:
        return None
    raw = r.take(n)
    if code in (0x6a, 0x6c, 0x37, 0x3f):
        mag = int.from_bytes(raw[1:], 'little')
        val = D(mag).scaleb(-ti.scale)
        if raw[0] == 0:
            val = -val
        return convert(val, t)
    if code == 0x28:
        d = _dt.date.fromordinal(int.from_bytes(raw, 'little') + 1)
        return d.isoformat()
    if code in (0x29, 0x2a, 0x2b):
        return _decode_time(t, raw)
    return _decode_fixed(t, raw)


def _decode_fixed(t, raw):
    n = t.name
    if n in ('int', 'bigint', 'smallint', 'tinyint'):
        return int.from_bytes(raw, 'little', signed=(n != 'tinyint'))
    if n == 'bit':
        return 1 if raw[0] else 0
    if n == 'float':
        return U_d(raw)[0]
    if n == 'real':
        return float(U_f(raw)[0])
    if n == 'money':
        hi, lo = struct.unpack('<iI', raw)
        return convert(D((hi << 32) | lo).scaleb(-4), t)
    if n == 'smallmoney':
        return convert(D(U_i(raw)[0]).scaleb(-4), t)
    if n == 'datetime':
        days, ticks = struct.unpack('<iI', raw)
        d = _dt.date.fromordinal(days + DAY_1900)
        ms_total = (ticks * 10 + 1) // 3
        secs, ms = divmod(ms_total, 1000)
        return '%s %02d:%02d:%02d.%03d' % (d.isoformat(), secs // 3600, secs // 60 % 60, secs % 60, ms)
    if n == 'smalldatetime':
        days, mins = struct.unpack('<HH', raw)
        d = _dt.date.fromordinal(days + DAY_1900)
        return '%s %02d:%02d:00' % (d.isoformat(), mins // 60, mins % 60)
    if n == 'uniqueidentifier':
        return str(uuid.UUID(bytes_le=bytes(raw))).upper()
    raise SqlError(8009, 16, 'unsupported fixed type %s' % n)


def _decode_var(t, raw):
    n = t.name
    if n in ('nvarchar', 'nchar', 'ntext', 'xml'):
        return raw.decode('utf-16-le', 'replace')
    if n in ('varchar', 'char', 'text'):
        return raw.decode(ANSI_CODEC, 'replace')
    return bytes(raw)


def _decode_time(t, raw):
    scale = t.scale
    tl = time_len(scale)
    units = int.from_bytes(raw[:tl], 'little')
    frac_units = units % (10 ** scale)
    secs = units // (10 ** scale)
    frac = frac_units * 10 ** (7 - scale)
    time_text = '%02d:%02d:%02d' % (secs // 3600, secs // 60 % 60, secs % 60)
    if scale:
        time_text += '.' + ('%07d' % frac)[:scale]
    if t.name == 'time':
        return time_text
    d = _dt.date.fromordinal(int.from_bytes(raw[tl:tl + 3], 'little') + 1)
    if t.name == 'datetime2':
        return '%s %s' % (d.isoformat(), time_text)
    off = struct.unpack('<h', raw[tl + 3:tl + 5])[0]
    # the wire carries UTC; storage keeps local time with its offset
    base = _dt.datetime(d.year, d.month, d.day, secs // 3600, secs // 60 % 60, secs % 60) + _dt.timedelta(minutes=off)
    local = base.strftime('%Y-%m-%d %H:%M:%S')
    if scale:
        local += '.' + ('%07d' % frac)[:scale]
    sign = '-' if off < 0 else '+'
    return '%s %s%02d:%02d' % (local, sign, abs(off) // 60, abs(off) % 60)


def parse_login7(buf):
    r = Reader(buf)
    info = {}
    r.u32()
    info['tds_version'] = bytes(buf[4:8])
    info['packet_size'] = U_I(buf, 8)[0]
    pos = 36

    def field(i):
        off, ln = struct.unpack_from('<HH', buf, pos + 4 * i)
        return bytes(buf[off:off + 2 * ln])
    info['host'] = field(0).decode('utf-16-le', 'replace')
    info['user'] = field(1).decode('utf-16-le', 'replace')
    pw = bytearray(field(2))
    for i, b in enumerate(pw):
        b ^= 0xa5
        pw[i] = ((b & 0x0f) << 4) | (b >> 4)
    info['password'] = bytes(pw).decode('utf-16-le', 'replace')
    info['app'] = field(3).decode('utf-16-le', 'replace')
    info['server'] = field(4).decode('utf-16-le', 'replace')
    info['language'] = field(7).decode('utf-16-le', 'replace')
    info['database'] = field(8).decode('utf-16-le', 'replace')
    return info


def parse_prelogin(buf):
    opts = {}
    p = 0
    while p < len(buf) and buf[p] != 0xff:
        tok = buf[p]
        off, ln = struct.unpack_from('>HH', buf, p + 1)
        opts[tok] = bytes(buf[off:off + ln])
        p += 5
    return opts


def build_prelogin_response(version_bytes):
    options = [(0, version_bytes + b'\x00\x00'), (1, b'\x02'), (2, b'\x00'), (3, b''), (4, b'\x00')]
    header_len = 5 * len(options) + 1
    head = b''
    data = b''
    for tok, val in options:
        head += struct.pack('>BHH', tok, header_len + len(data), len(val))
        data += val
    return head + b'\xff' + data


__all__ = ['python_type_guess']
