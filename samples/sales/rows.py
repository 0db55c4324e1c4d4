"""Rows of the "sales" sample database (schema.sql), the same on every run.

tables() yields (table, column names, rows) in an order that fills referenced tables first. Values are
plain Python: int, bool, Decimal, float, str, bytes, date, time, datetime (with a tzinfo for
datetimeoffset), UUID, and None for NULL. Each table draws from its own seeded generator, so that a change
to one table leaves the rows of the others as they were."""

import datetime as dt
import random
import uuid
from decimal import Decimal

SEED = 20240611
EMPLOYEES = 60
CUSTOMERS = 400
PRODUCTS = 150
ORDERS = 1500
FIRST_ORDER_ID = 100000001

# Names in several scripts, with an apostrophe and accents among them.
FIRST_NAMES = ['Anna', 'José', 'Zoë', 'Liam', 'Siobhán', 'Иван', 'Ольга', 'Γιώργος', 'Ελένη', '太郎', '美咲',
               '伟', 'محمد', 'فاطمة', 'Ngozi', 'Björn', 'François', 'Øyvind', 'Małgorzata', 'Chloé']
LAST_NAMES = ["O'Brien", 'García', 'Müller', 'Smith', 'Петров', 'Смирнова', 'Παπαδόπουλος', 'Νικολάου', '山田',
              '佐藤', '王', 'الأحمد', 'Okafor', 'Lindqvist', 'Dubois', 'Håland', 'Wójcik', "D'Angelo"]
COMPANY_WORDS = ['Acme', 'Nordwind', 'Северная звезда', 'Ήλιος', '富士', '长城', 'النخيل', 'Blue Harbor',
                 'Zürich Tools', "Joe's", 'Café Olé', 'Örnsköld']
COMPANY_KINDS = ['Ltd', 'GmbH', 'ООО', 'Α.Ε.', '株式会社', '有限公司', 'ش.م.م', 'Inc.', 'S.A.']
COUNTRIES = [('US', 'en-US'), ('DE', 'de-DE'), ('RU', 'ru-RU'), ('GR', 'el-GR'), ('JP', 'ja-JP'),
             ('CN', 'zh-CN'), ('SA', 'ar-SA'), ('FR', 'fr-FR'), ('NO', 'nb-NO'), ('PL', 'pl-PL')]
CATEGORIES = ['Hardware', 'Garden', 'Kitchen', 'Office', 'Toys', 'Outdoor']
PRODUCT_WORDS = ['Hammer', 'Чайник', 'Λάμπα', '傘', '椅子', 'مصباح', 'Drill', 'Gartenschere', 'Stapler',
                 'Kite', 'Lantern', 'Fourchette']
STATUSES = ['new', 'paid', 'shipped', 'delivered', 'cancelled']
JOB_TITLES = ['Sales Representative', 'Senior Sales Rep', 'Account Manager', 'Sales Manager',
              'Regional Director']
NOTES = [
    'Prefers delivery in the morning.',
    'Said "call before 5 pm" — twice.',
    "Customer's dog doesn't like couriers.\nLeave at the back door.",
    'Постоянный клиент.\r\nСкидка 5 %.',
    'Πληρωμή με κάρτα.',
    '請在週末前送達。',
    'يرجى الاتصال قبل التسليم',
    'VIP 🚀 — handle with care 😀',
    '',
]
LEGACY_NOTES = ['Migrated from the old system.', 'Alte Kundennummer: 4711', 'Старый номер: 12-34',
                'Tab\tseparated\tnote']
STREETS = ['Main St. 1', 'Hauptstraße 5', 'ул. Ленина, д. 7', 'Οδός Ερμού 12', '東京都千代田区1-1',
           'شارع الملك فهد 3', 'Rue de l’Église 9']
LINE_NOTES = ['gift wrap', 'подарок', 'δώρο', '礼品包装', 'هدية', 'fragile 📦', 'no "plastic" please']
ZONES = [dt.timezone.utc, dt.timezone(dt.timedelta(hours=3)), dt.timezone(dt.timedelta(hours=-5)),
         dt.timezone(dt.timedelta(hours=5, minutes=30)), dt.timezone(dt.timedelta(hours=9)),
         dt.timezone(dt.timedelta(hours=-9, minutes=-30))]
EPOCH = dt.datetime(2021, 1, 1)


def _uuid(rng):
    return uuid.UUID(bytes=rng.randbytes(16), version=4)


def _maybe(rng, value, null_share=0.2):
    return None if rng.random() < null_share else value


def _moment(rng, days):
    """A moment within `days` days after 2021-01-01, to the microsecond."""
    return EPOCH + dt.timedelta(days=rng.randrange(days), seconds=rng.randrange(86400),
                                microseconds=rng.randrange(1000000))


def _money(rng, low_cents, high_cents, scale=2):
    return Decimal(rng.randrange(low_cents, high_cents)).scaleb(-scale)


def employees():
    rng = random.Random(SEED + 1)
    columns = ['employee_id', 'manager_id', 'first_name', 'last_name', 'job_title', 'badge_code', 'hire_date',
               'shift_start', 'salary', 'hourly_rate', 'vacation_days', 'is_remote', 'last_review',
               'security_stamp', 'biography', 'login_guid']
    rows = []
    for i in range(1, EMPLOYEES + 1):
        manager = None if i <= 3 else rng.randrange(1, min(i, 11))
        title = JOB_TITLES[4] if i <= 3 else JOB_TITLES[rng.randrange(4)]
        review = _maybe(rng, _moment(rng, 1200).replace(tzinfo=rng.choice(ZONES)))
        bio = _maybe(rng, '%s joined the team in %d.\nSpeaks %s.' % (
            rng.choice(FIRST_NAMES), 2010 + i % 12, rng.choice(['English', 'русский', 'ελληνικά', '日本語',
                                                               'العربية'])), 0.3)
        rows.append((
            i, manager, rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES), title,
            _maybe(rng, 'E%05d' % (i * 7)),
            dt.date(2005, 1, 1) + dt.timedelta(days=rng.randrange(6000)),
            _maybe(rng, dt.time(rng.choice([6, 7, 8, 9, 14, 22]), rng.choice([0, 15, 30, 45]), 0,
                                rng.randrange(0, 1000) * 1000)),
            _money(rng, 30000000, 150000000, 3),
            _maybe(rng, _money(rng, 1500, 9000, 2)),
            rng.choice([20, 25, 28, 30, 0, 255]),
            rng.random() < 0.3,
            review,
            _maybe(rng, rng.randbytes(16)),
            bio,
            _uuid(rng),
        ))
    return 'hr.employees', columns, rows


def customers():
    rng = random.Random(SEED + 2)
    # customer_id is the identity: the loader numbers the rows 1, 2, ... as INSERT would
    columns = ['customer_code', 'display_name', 'email', 'phone', 'country_code', 'preferred_language', 'notes',
               'legacy_notes', 'credit_limit', 'loyalty_points', 'is_active', 'created_at', 'last_login',
               'row_guid']
    rows = []
    for i in range(1, CUSTOMERS + 1):
        country, language = rng.choice(COUNTRIES)
        if i % 3:
            name = '%s %s' % (rng.choice(FIRST_NAMES), rng.choice(LAST_NAMES))
        else:
            name = '%s %s' % (rng.choice(COMPANY_WORDS), rng.choice(COMPANY_KINDS))
        notes = _maybe(rng, rng.choice(NOTES), 0.4)
        if i == 7:
            notes = ('Long history of orders. ' * 200) + 'Конец. 終わり。 😀'
        credit = _maybe(rng, _money(rng, 0, 5000000, 2))
        if i == 1:
            credit = Decimal('922337203685477.5807')
        created = _moment(rng, 900)
        rows.append((
            'C%07d' % (i * 13),
            name,
            _maybe(rng, 'customer%d@example.%s' % (i, country.lower())),
            _maybe(rng, '+%d %03d %04d' % (rng.randrange(1, 99), rng.randrange(1000), rng.randrange(10000)), 0.3),
            country,
            _maybe(rng, language, 0.1),
            notes,
            _maybe(rng, rng.choice(LEGACY_NOTES), 0.7),
            credit,
            rng.choice([0, rng.randrange(1, 100000), 9007199254740993]),
            rng.random() > 0.1,
            created,
            _maybe(rng, (created + dt.timedelta(days=rng.randrange(300))).replace(tzinfo=rng.choice(ZONES))),
            _uuid(rng),
        ))
    return 'dbo.customers', columns, rows


def products():
    rng = random.Random(SEED + 3)
    columns = ['product_id', 'sku', 'product_name', 'category', 'description', 'spec_sheet', 'unit_price',
               'unit_cost', 'weight_kg', 'discount_rate', 'rating', 'stock_qty', 'reorder_level', 'barcode',
               'thumbnail', 'available_from', 'is_discontinued']
    rows = []
    for i in range(1, PRODUCTS + 1):
        category = CATEGORIES[i % len(CATEGORIES)]
        price = _money(rng, 99, 250000, 2)
        thumbnail = _maybe(rng, rng.randbytes(rng.randrange(16, 600)), 0.3)
        if i == 5:
            thumbnail = rng.randbytes(12000)
        rows.append((
            i,
            '%s-%04d' % (category[:3].upper(), i),
            '%s %s №%d' % (rng.choice(PRODUCT_WORDS), rng.choice(['Pro', 'Mini', 'Max', 'Classic', '2000']), i),
            category,
            _maybe(rng, 'A "%s" item.\nMade in %s; it\'s %s.' % (
                category.lower(), rng.choice(['Portugal', 'Österreich', 'Canada']),
                rng.choice(['durable', 'light', 'café-grade']))),
            _maybe(rng, 'Size: %dx%d mm\r\nColour: %s' % (rng.randrange(10, 500), rng.randrange(10, 500),
                                                          rng.choice(['red', 'blue', 'beige'])), 0.5),
            price,
            _maybe(rng, (price * Decimal('0.6')).quantize(Decimal('0.0001')) if price < 200000 else None),
            _maybe(rng, _money(rng, 10, 2500000, 3)),
            _maybe(rng, rng.choice([0.05, 0.1, 0.15, 0.2, 0.333]), 0.5),
            _maybe(rng, round(rng.uniform(1, 5), 2)),
            rng.randrange(0, 5000),
            _maybe(rng, rng.randrange(0, 256)),
            _maybe(rng, rng.randbytes(rng.randrange(4, 9))),
            thumbnail,
            _maybe(rng, dt.date(2019, 1, 1) + dt.timedelta(days=rng.randrange(1500))),
            rng.random() < 0.08,
        ))
    return 'dbo.products', columns, rows


def orders_and_lines():
    rng = random.Random(SEED + 4)
    product_prices = {p[0]: p[6] for p in products()[2]}
    order_columns = ['order_id', 'customer_id', 'sales_rep_id', 'order_number', 'status', 'ordered_at',
                     'required_date', 'shipped_at', 'delivery_from', 'shipping_fee', 'total_amount', 'payment_token',
                     'ship_to_address', 'order_guid']
    line_columns = ['order_id', 'line_no', 'product_id', 'quantity', 'unit_price', 'discount', 'line_note']
    orders, lines = [], []
    for n in range(ORDERS):
        order_id = FIRST_ORDER_ID + n
        ordered = _moment(rng, 1000)
        status = rng.choice(STATUSES)
        shipped = None
        if status in ('shipped', 'delivered'):
            shipped = ordered + dt.timedelta(hours=rng.randrange(2, 200), seconds=rng.randrange(3600))
        total = Decimal(0)
        for line_no in range(1, rng.choice([1, 1, 2, 3, 3, 4, 5, 8]) + 1):
            product = rng.randrange(1, PRODUCTS + 1)
            quantity = rng.choice([1, 1, 1, 2, 3, 5, 10, 100])
            price = product_prices[product]
            discount = rng.choice([Decimal(0), Decimal(0), Decimal('0.050'), Decimal('0.125')])
            total += (quantity * price * (1 - discount)).quantize(Decimal('0.01'))
            lines.append((order_id, line_no, product, quantity, price, discount,
                          _maybe(rng, rng.choice(LINE_NOTES), 0.85)))
        fee = _maybe(rng, _money(rng, 0, 5000, 2))
        orders.append((
            order_id,
            rng.randrange(1, CUSTOMERS + 1),
            _maybe(rng, rng.randrange(4, EMPLOYEES + 1)),
            'SO-%d-%06d' % (ordered.year, n + 1),
            status,
            ordered,
            _maybe(rng, ordered.date() + dt.timedelta(days=rng.randrange(1, 30))),
            shipped,
            _maybe(rng, dt.time(rng.randrange(7, 20), rng.choice([0, 30]), 0, rng.randrange(1000) * 1000), 0.5),
            fee,
            None if status == 'cancelled' else total + (fee or 0),
            _maybe(rng, rng.randbytes(rng.randrange(8, 33)), 0.3),
            _maybe(rng, '%s\n%s' % (rng.choice(STREETS), rng.choice(['Springfield', 'Москва', 'Αθήνα', '東京',
                                                                      'الرياض', 'Zürich']))),
            _uuid(rng),
        ))
    return ('dbo.orders', order_columns, orders), ('dbo.order_lines', line_columns, lines)


def tables():
    yield employees()
    yield customers()
    yield products()
    yield from orders_and_lines()
