"""The column-wise block encoder (row_blocks.py) against the row encoder it stands in for (tds_wire.RowEncoder):
every block must come out as the same bytes, whether its values take the column-wise loops or not.

Run: python3 -m unittest discover -s tools/mssql-standin/tests -v"""

import os
import sys
import unittest
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import row_blocks  # noqa: E402
import tds_wire  # noqa: E402
from standin_types import parse_type_text  # noqa: E402

LONG_TEXT = 'Привет 東京 😀 ' * 700
BLOB = bytes(range(256)) * 40

# (column type, values in the form the storage keeps them); each column's values take its column-wise loop
STORED_CASES = [
    ('int', [0, 1, -1, 2147483647, -2147483648]),
    ('bigint', [0, -9223372036854775808, 9223372036854775807, 54410637292824406]),
    ('smallint', [-32768, 32767, 0]),
    ('tinyint', [0, 255, 7]),
    ('bit', [0, 1, 1]),
    ('float', [0.0, -0.0, 1.5, 1e308, -786599.3897598255, 5e-324]),
    ('real', [0.0, 1.5, -3.25]),
    ('decimal(18,2)', ['0.00', '-0.00', '199276.70', '-1.05', '9999999999999999.99', '-9999999999999999.99']),
    ('decimal(9,0)', ['0', '-5', '999999999', '-999999999']),
    ('decimal(9,4)', ['0.0000', '-12345.6789', '99999.9999']),
    ('decimal(28,4)', ['0.0000', '-123456789012345678901234.5678', '1.0001']),
    ('numeric(38,10)', ['1234567890123456789012345678.1234567890', '-0.0000000001', '0.0000000000']),
    ('datetime2(3)', ['2019-01-22 18:02:52.919', '0001-01-01 00:00:00.000', '9999-12-31 23:59:59.999']),
    ('datetime2', ['2019-01-22 18:02:52.1234567', '0001-01-01 00:00:00.0000000', '9999-12-31 23:59:59.9999999']),
    ('datetime2(0)', ['2019-01-22 18:02:52', '1999-12-31 00:00:00']),
    ('datetime2(1)', ['2019-01-22 18:02:52.9', '2000-02-29 12:30:00.0']),
    ('datetime2(5)', ['2019-01-22 18:02:52.12345', '2000-02-29 12:30:00.00001']),
    ('time(4)', ['23:59:59.9999', '00:00:00.0000', '12:34:56.0001']),
    ('time', ['23:59:59.9999999', '00:00:00.0000000']),
    ('time(0)', ['23:59:59', '00:00:00']),
    ('datetime', ['1753-01-01 00:00:00.000', '2019-01-22 18:02:52.997', '9999-12-31 23:59:59.997',
                  '2000-01-01 00:00:00.002']),
    ('date', ['0001-01-01', '2027-11-22', '9999-12-31', '2027-11-22']),
    ('nvarchar(50)', ['', 'abc', 'Σοφία 北京', '😀' * 25, 'x' * 50, 'a\x00b']),
    ('nvarchar(max)', ['', LONG_TEXT, '😀']),
    ('varchar(20)', ['', 'naïve', 'Łódź €', '北京']),
    ('varchar(max)', ['', 'x' * 9000, 'naïve']),
    ('varbinary(16)', [b'', b'\x00', bytes(range(16))]),
    ('varbinary(max)', [b'', BLOB]),
]

# (column type, values the column-wise loops leave to the row encoder: other forms, other Python types, and
# values the row encoder converts or refuses)
UNUSUAL_CASES = [
    ('int', ['5', 2 ** 40, True]),
    ('bigint', [1.5]),
    ('bit', ['x', 2, '']),
    ('decimal(18,2)', ['1.5', '1E+2', '1.2.34', '12.345', '.50', '-.50', ' 1.50', '1_0.00', 5, 1.25,
                       Decimal('1.50'), '+1.00', '--1.00', '1.0e', '100000000000000000000.00']),
    ('decimal(9,0)', ['5.', '1.5', '1e3']),
    ('datetime2(3)', ['2019-01-22 18:02:52.9', '2019-01-22 18:02:52 123', '2019-01-22T18:02:52.919',
                      '2019-01-22 24:00:00.000', '2019-13-22 18:02:52.919', '2019-01-22 1:02:52.9190',
                      '2019/01/22 18:02:52.919', '2019-01-22 18:02:52.9 9', '2019-01-22 18:02:52.+12',
                      '2019-01-22 18:02 52.919', '2019-01-22 18:02-52.919']),
    ('datetime2', ['2019-01-22 18:02:52.12345 7', '2019-01-22 18:02:52.1_34567', '2019-01-22 18:02:52.٣234567']),
    ('datetime2(5)', ['2019-01-22 18:02:52.1234 ', '2019-01-22 18:02:52. 1234', '2019-01-22 18:02:52.1_234']),
    ('time(3)', ['1:02:03.000', '12:00:00', '12:00:00.1234', '12:00 00.000']),
    ('datetime', ['2019-01-22 18:02:52', '2019-01-22 24:00:00.000', '2019-01-22 18:02:52.99x']),
    ('date', ['2019-1-2', '2019-02-30']),
    ('nvarchar(50)', [5, Decimal('1.5'), 'x' * 4001, 'x' * 40000]),
    ('varchar(20)', [7]),
    ('varbinary(16)', ['ab', bytearray(b'ab'), b'x' * 8001]),
    ('nchar(3)', ['a', '😀', '']),
    ('char(3)', ['a', 'é']),
    ('binary(4)', [b'a', b'abcd']),
    ('uniqueidentifier', ['6F9619FF-8B86-D011-B42D-00C04FC964FF']),
    ('money', ['1.2345', '-922337203685477.5808']),
    ('smallmoney', ['214748.3647']),
    ('smalldatetime', ['2019-01-22 18:02:00']),
    ('datetimeoffset(3)', ['2019-01-22 18:02:52.919 +05:30', '2019-01-22 18:02:52.919 -01:00']),
    ('xml', ['<a/>']),
    ('sql_variant', ['text']),
    ('ntext', ['Σοφία']),
    ('text', ['naïve']),
    ('image', [b'\x01\x02']),
]


def outcome(encode, rows):
    """The bytes an encoder gives for rows, or the error it raises."""
    try:
        return encode(rows)
    except Exception as e:  # the row encoder's refusal is part of what must stay the same
        return (type(e).__name__, str(e))


def with_nulls(values):
    """values with a NULL first, between each two and last."""
    out = [None]
    for v in values:
        out += [v, None]
    return out


class BlockEncoderTest(unittest.TestCase):
    def assert_same_bytes(self, types, rows, by_columns=True):
        expected = tds_wire.RowEncoder(types).encode(rows)
        encoder = row_blocks.BlockEncoder(types)
        self.assertEqual(encoder.encode(rows), expected)
        if by_columns:
            # the column-wise path itself, not the row encoder it falls back to
            self.assertEqual(encoder._by_columns(rows), expected)

    def test_stored_values_take_the_column_loops(self):
        for text, values in STORED_CASES:
            with self.subTest(type=text):
                t = parse_type_text(text)
                column = row_blocks.column_for(t)
                self.assertIsNotNone(column.fast(values, set(map(type, values))))

    def test_stored_values_encode_as_the_row_encoder_does(self):
        for text, values in STORED_CASES:
            t = parse_type_text(text)
            for label, column in (('values', values), ('with NULLs', with_nulls(values)),
                                  ('only NULLs', [None, None]), ('one value', values[:1])):
                with self.subTest(type=text, rows=label):
                    self.assert_same_bytes([t], [(v,) for v in column])

    def test_rows_of_every_type_are_woven_in_column_order(self):
        types = [parse_type_text(text) for text, _ in STORED_CASES]
        columns = [with_nulls(values) for _, values in STORED_CASES]
        # each column runs through its values at its own pace, so NULLs fall in different rows
        rows = [tuple(col[(i * (k + 1)) % len(col)] for k, col in enumerate(columns)) for i in range(60)]
        self.assert_same_bytes(types, rows)
        self.assert_same_bytes(types, rows[:1])

    def test_other_values_come_out_as_the_row_encoder_makes_them(self):
        for text, unusual in UNUSUAL_CASES:
            t = parse_type_text(text)
            stored = next((values for name, values in STORED_CASES if name == text), [])
            for v in unusual:
                with self.subTest(type=text, value=v):
                    # enough rows for the column-wise path
                    rows = [(x,) for x in stored * 8 + [v, None] + stored + [None] * 40]
                    encoder = row_blocks.BlockEncoder([t])
                    self.assertEqual(outcome(encoder.encode, rows), outcome(tds_wire.RowEncoder([t]).encode, rows))

    def test_blocks_after_one_with_an_unusual_value_are_encoded_as_before(self):
        types = [parse_type_text('int'), parse_type_text('nvarchar(10)')]
        usual = [(i, 'n%d' % i) for i in range(40)]
        unusual = usual[:20] + [(20, 5)] + usual[21:]
        encoder = row_blocks.BlockEncoder(types)
        for block in (usual, unusual, usual):
            self.assertEqual(encoder.encode(block), tds_wire.RowEncoder(types).encode(block))

    def test_a_refused_value_fails_the_block_as_in_the_row_encoder(self):
        # 2**40 in an int column: the row encoder's conversion refuses it with 8115
        rows = [(1, 'a'), (2 ** 40, 'b')]
        types = [parse_type_text('int'), parse_type_text('nvarchar(5)')]
        with self.assertRaises(Exception) as expected:
            tds_wire.RowEncoder(types).encode(rows)
        with self.assertRaises(type(expected.exception)) as got:
            row_blocks.BlockEncoder(types).encode(rows)
        self.assertEqual(str(got.exception), str(expected.exception))

    def test_an_empty_block_is_no_bytes(self):
        self.assertEqual(row_blocks.BlockEncoder([parse_type_text('int')]).encode([]), b'')


if __name__ == '__main__':
    unittest.main()
