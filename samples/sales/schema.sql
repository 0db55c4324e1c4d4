-- The "sales" sample database: customers, products, orders and their lines, and the staff (schema hr)
-- who take the orders. Rows come from rows.py. Batches are separated by GO, as for sqlcmd.
-- FOREIGN KEY constraints document the relations; the stand-in accepts them without enforcing them.

CREATE SCHEMA hr;
GO

CREATE TABLE hr.employees (
    employee_id      int            NOT NULL CONSTRAINT PK_employees PRIMARY KEY,
    manager_id       int            NULL,
    first_name       nvarchar(50)   NOT NULL,
    last_name        nvarchar(50)   NOT NULL,
    job_title        varchar(60)    NOT NULL,
    badge_code       nchar(6)       NULL,
    hire_date        date           NOT NULL,
    shift_start      time(3)        NULL,
    salary           numeric(10,3)  NOT NULL,
    hourly_rate      smallmoney     NULL,
    vacation_days    tinyint        NOT NULL CONSTRAINT DF_employees_vacation_days DEFAULT (25),
    is_remote        bit            NOT NULL CONSTRAINT DF_employees_is_remote DEFAULT (0),
    last_review      datetimeoffset NULL,
    security_stamp   binary(16)     NULL,
    biography        ntext          NULL,
    login_guid       uniqueidentifier NOT NULL,
    CONSTRAINT FK_employees_manager FOREIGN KEY (manager_id) REFERENCES hr.employees (employee_id)
);

CREATE TABLE dbo.customers (
    customer_id      int            IDENTITY(1,1) NOT NULL,
    customer_code    char(8)        NOT NULL,
    display_name     nvarchar(100)  NOT NULL,
    email            varchar(254)   NULL,
    phone            varchar(30)    NULL,
    country_code     char(2)        NOT NULL,
    preferred_language nchar(5)     NULL,
    notes            nvarchar(max)  NULL,
    legacy_notes     ntext          NULL,
    credit_limit     money          NULL,
    loyalty_points   bigint         NOT NULL CONSTRAINT DF_customers_loyalty_points DEFAULT (0),
    is_active        bit            NOT NULL CONSTRAINT DF_customers_is_active DEFAULT (1),
    created_at       datetime       NOT NULL CONSTRAINT DF_customers_created_at DEFAULT (getdate()),
    last_login       datetimeoffset(3) NULL,
    row_guid         uniqueidentifier NOT NULL,
    CONSTRAINT PK_customers PRIMARY KEY CLUSTERED (customer_id),
    CONSTRAINT UQ_customers_code UNIQUE (customer_code)
);

CREATE TABLE dbo.products (
    product_id       smallint       NOT NULL CONSTRAINT PK_products PRIMARY KEY,
    sku              varchar(20)    NOT NULL,
    product_name     nvarchar(200)  NOT NULL,
    category         varchar(40)    NOT NULL,
    description      varchar(max)   NULL,
    spec_sheet       text           NULL,
    unit_price       decimal(18,2)  NOT NULL,
    unit_cost        smallmoney     NULL,
    weight_kg        numeric(10,3)  NULL,
    discount_rate    real           NULL,
    rating           float          NULL,
    stock_qty        int            NOT NULL CONSTRAINT DF_products_stock_qty DEFAULT (0),
    reorder_level    tinyint        NULL,
    barcode          binary(8)      NULL,
    thumbnail        varbinary(max) NULL,
    available_from   date           NULL,
    is_discontinued  bit            NOT NULL CONSTRAINT DF_products_is_discontinued DEFAULT (0)
);

CREATE TABLE dbo.orders (
    order_id         bigint         NOT NULL CONSTRAINT PK_orders PRIMARY KEY,
    customer_id      int            NOT NULL,
    sales_rep_id     int            NULL,
    order_number     varchar(20)    NOT NULL,
    status           varchar(12)    NOT NULL CONSTRAINT DF_orders_status DEFAULT ('new'),
    ordered_at       datetime2(3)   NOT NULL,
    required_date    date           NULL,
    shipped_at       smalldatetime  NULL,
    delivery_from    time(3)        NULL,
    shipping_fee     smallmoney     NULL,
    total_amount     decimal(18,2)  NULL,
    payment_token    varbinary(32)  NULL,
    ship_to_address  nvarchar(400)  NULL,
    order_guid       uniqueidentifier NOT NULL,
    CONSTRAINT FK_orders_customers FOREIGN KEY (customer_id) REFERENCES dbo.customers (customer_id),
    CONSTRAINT FK_orders_employees FOREIGN KEY (sales_rep_id) REFERENCES hr.employees (employee_id)
);

CREATE TABLE dbo.order_lines (
    order_id         bigint         NOT NULL,
    line_no          smallint       NOT NULL,
    product_id       smallint       NOT NULL,
    quantity         int            NOT NULL,
    unit_price       decimal(18,2)  NOT NULL,
    discount         numeric(10,3)  NOT NULL CONSTRAINT DF_order_lines_discount DEFAULT (0),
    line_note        nvarchar(200)  NULL,
    CONSTRAINT PK_order_lines PRIMARY KEY (order_id, line_no),
    CONSTRAINT FK_order_lines_orders FOREIGN KEY (order_id) REFERENCES dbo.orders (order_id),
    CONSTRAINT FK_order_lines_products FOREIGN KEY (product_id) REFERENCES dbo.products (product_id)
);

CREATE UNIQUE NONCLUSTERED INDEX UX_products_sku ON dbo.products (sku);
CREATE NONCLUSTERED INDEX IX_orders_customer_id ON dbo.orders (customer_id, ordered_at DESC);
CREATE INDEX IX_order_lines_product_id ON dbo.order_lines (product_id);
GO

CREATE VIEW dbo.order_summary AS
SELECT o.order_id, o.order_number, c.display_name AS customer_name, o.ordered_at, o.status,
       COUNT(*) AS line_count, SUM(l.quantity) AS items, SUM(l.quantity * l.unit_price) AS gross_amount
FROM dbo.orders AS o
JOIN dbo.customers AS c ON c.customer_id = o.customer_id
JOIN dbo.order_lines AS l ON l.order_id = o.order_id
GROUP BY o.order_id, o.order_number, c.display_name, o.ordered_at, o.status;
GO
