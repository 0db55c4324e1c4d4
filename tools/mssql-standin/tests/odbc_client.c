/*
 * Small ODBC driver for the stand-in self-test. Reads commands from stdin, one per line:
 *   connect <connection string>
 *   exec <sql>                  SQLExecDirect, then prints every result (SQLMoreResults)
 *   prepare <sql>               SQLPrepare
 *   describe                    SQLNumResultCols/SQLDescribeCol of the prepared statement (COL lines, END)
 *   first <sql>                 reads one row, then closes the cursor (cancels the rest)
 *   bind <n> <sqltype> <size> <digits> <value|NULL|HEX:..|REPEAT:n:text>   SQLBindParameter
 *   execute                     SQLExecute, prints every result
 *   chunk <n>                   buffer size for SQLGetData (tests reading MAX columns in parts)
 *   dates on|off                read date and timestamp columns as ODBC structures, not as text
 *   autocommit on|off           SQL_ATTR_AUTOCOMMIT
 *   commit | rollback           SQLEndTran
 *   bench <arraysize> <sql>     bound array fetch; prints BENCH rows seconds
 *   tables | columns <table> | statistics <table>    SQLTables, SQLColumns, SQLStatistics
 *   disconnect
 * Output lines: COL name|type|size|digits|nullable|autounique, ROW v|v (| and \ escaped, NULL as \N),
 * ROWCOUNT n, END (after each result), ERR state|native|message, OK.
 */
#include <sql.h>
#include <sqlext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static SQLHENV env;
static SQLHDBC dbc;
static SQLHSTMT stmt;
static size_t chunk = 4096;
static int dates_as_structs = 0;

#define MAXP 64
static char *pbuf[MAXP];
static SQLLEN pind[MAXP];

/* Prints every diagnostic record on the handle as an ERR line, numbering records from 1 and
   stopping at the first call to SQLGetDiagRec that does not return SQL_SUCCESS. */
static void errors(SQLSMALLINT type, SQLHANDLE h)
{
    SQLCHAR state[8], msg[2048];
    SQLINTEGER native;
    SQLSMALLINT len;
    for (SQLSMALLINT i = 1;
         SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len) == SQL_SUCCESS; i++)
        printf("ERR %s|%d|%s\n", state, (int)native, msg);
}

/* Returns 1 for SQL_SUCCESS, SQL_SUCCESS_WITH_INFO and SQL_NO_DATA, and 0 otherwise after printing
   ERR lines. Warnings are echoed as INFO lines. SQL_NO_DATA counts as success because ODBC 3
   returns it, for example, for an UPDATE or DELETE that touches no rows, and such a statement
   should still go on to print_results. */
static int ok(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE h)
{
    if (rc == SQL_SUCCESS_WITH_INFO) {
        SQLCHAR state[8], msg[2048];
        SQLINTEGER native;
        SQLSMALLINT len;
        for (SQLSMALLINT i = 1;
             SQLGetDiagRec(type, h, i, state, &native, msg, sizeof msg, &len) == SQL_SUCCESS; i++)
            printf("INFO %s|%d|%s\n", state, (int)native, msg);
    }
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA)
        return 1;
    errors(type, h);
    return 0;
}

/* Escapes so that each ROW stays on one output line with | as the only field separator: a literal
   | or backslash gets a backslash, and CR/LF become \r and \n. Because a literal backslash is
   always doubled, the NULL marker \N cannot be confused with data. */
static void put_escaped(const char *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        char c = s[i];
        if (c == '|' || c == '\\')
            printf("\\%c", c);
        else if (c == '\n')
            printf("\\n");
        else if (c == '\r')
            printf("\\r");
        else
            putchar(c);
    }
}

/* Prints one COL line for result column c. The auto-unique flag stays 0 if SQLColAttribute does
   not fill it. When type_out is non-null, the SQL type is handed back so print_results can choose
   how to read the column. */
static void describe_column(SQLUSMALLINT c, SQLSMALLINT *type_out)
{
    SQLCHAR name[256];
    SQLSMALLINT nlen, type, digits, nullable;
    SQLULEN size;
    SQLLEN autounique = 0;
    SQLDescribeCol(stmt, c, name, sizeof name, &nlen, &type, &size, &digits, &nullable);
    SQLColAttribute(stmt, c, SQL_DESC_AUTO_UNIQUE_VALUE, NULL, 0, NULL, &autounique);
    printf("COL %s|%d|%lu|%d|%d|%d\n", name, type, (unsigned long)size, digits, nullable, (int)autounique);
    if (type_out)
        *type_out = type;
}

/* Prints a date or timestamp column from its ODBC structure, the year always with four digits. */
static void put_timestamp(SQLUSMALLINT c)
{
    SQL_TIMESTAMP_STRUCT ts;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, c, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind))) {
        errors(SQL_HANDLE_STMT, stmt);
        return;
    }
    if (ind == SQL_NULL_DATA)
        printf("\\N");
    else
        printf("%04d-%02u-%02u %02u:%02u:%02u.%09lu", (int)ts.year, ts.month, ts.day, ts.hour, ts.minute,
               ts.second, (unsigned long)ts.fraction);
}

/* Walks every result set of the current statement until SQLMoreResults returns SQL_NO_DATA. A set
   with columns prints COL lines and then ROW lines; a set without columns prints a ROWCOUNT line.
   Each set ends with END, and the cursor is closed at the end so the shared statement can be
   reused. */
static void print_results(void)
{
    int failures = 0;
    for (;;) {
        SQLSMALLINT ncols = 0;
        SQLNumResultCols(stmt, &ncols);
        if (ncols > 0) {
            /* One extra slot so types can be indexed by the 1-based column number. */
            SQLSMALLINT *types = calloc((size_t)ncols + 1, sizeof *types);
            for (SQLUSMALLINT c = 1; c <= ncols; c++)
                describe_column(c, &types[c]);
            /* The extra byte leaves room for the NUL that SQLGetData writes after up to chunk
               characters. */
            char *buf = malloc(chunk + 1);
            SQLRETURN rc;
            while ((rc = SQLFetch(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
                printf("ROW ");
                for (SQLUSMALLINT c = 1; c <= ncols; c++) {
                    if (c > 1)
                        putchar('|');
                    if (dates_as_structs && (types[c] == SQL_TYPE_DATE || types[c] == SQL_TYPE_TIMESTAMP)) {
                        put_timestamp(c);
                        continue;
                    }
                    int first = 1;
                    for (;;) {
                        SQLLEN ind = 0;
                        /* Long values come back in pieces: SQLGetData returns
                           SQL_SUCCESS_WITH_INFO while more data remains, and the diagnostic is not
                           printed here. With chunk 4 and a 10-character value, ind is 10, then 6,
                           then 2, so the pieces are 4, 4 and 2 characters; the last call returns
                           SQL_SUCCESS. */
                        rc = SQLGetData(stmt, c, SQL_C_CHAR, buf, chunk + 1, &ind);
                        if (rc == SQL_NO_DATA)
                            break;
                        if (!SQL_SUCCEEDED(rc)) {
                            errors(SQL_HANDLE_STMT, stmt);
                            break;
                        }
                        if (ind == SQL_NULL_DATA) {
                            printf("\\N");
                            break;
                        }
                        /* ind is the length still remaining, not the length copied, so whenever it
                           is larger than chunk, or unknown, exactly chunk characters were placed
                           in buf. */
                        size_t got = (ind == SQL_NO_TOTAL || (size_t)ind > chunk) ? chunk : (size_t)ind;
                        put_escaped(buf, got);
                        (void)first;
                        first = 0;
                        if (rc == SQL_SUCCESS)
                            break;
                    }
                }
                putchar('\n');
            }
            /* rc here holds the SQLFetch result that ended the loop, because the while condition
               reassigns it after each row's SQLGetData calls. */
            if (rc != SQL_NO_DATA)
                errors(SQL_HANDLE_STMT, stmt);
            free(buf);
            free(types);
        } else {
            /* Preset to -2 so a call to SQLRowCount that leaves count unset can be told apart from
               a driver-reported -1. */
            SQLLEN count = -2;
            SQLRowCount(stmt, &count);
            printf("ROWCOUNT %ld\n", (long)count);
        }
        printf("END\n");
        SQLRETURN rc = SQLMoreResults(stmt);
        if (rc == SQL_NO_DATA)
            break;
        /* A failing SQLMoreResults still moves the loop on, but after more than 100 such failures
           it stops, so a statement that keeps failing cannot loop forever. */
        if (!ok(rc, SQL_HANDLE_STMT, stmt) && ++failures > 100)
            break;
    }
    SQLFreeStmt(stmt, SQL_CLOSE);
}
/* Command arguments carry line breaks escaped as backslash-n and backslash-r, backslashes doubled. */
/* Command arguments carry line breaks escaped as \\n and \\r and backslashes as \\\\. */
static void unescape(char *s)
{
    /* Decodes in place, since the output never grows. For example, the characters a, backslash, n,
       b become a, newline, b. A backslash before any other character yields that character, and a
       backslash at the very end is kept as is. */
    char *d = s;
    for (; *s; s++) {
        if (*s == '\\' && s[1]) {
            s++;
            *d++ = *s == 'n' ? '\n' : *s == 'r' ? '\r' : *s;
        } else {
            *d++ = *s;
        }
    }
    *d = 0;
}

static int hexval(char c)
{
    /* Lowercases letters with | 32, so 'F' and 'f' both give 15. Digits use plain subtraction. */
    return c <= '9' ? c - '0' : (c | 32) - 'a' + 10;
}

static void bind(char *args)
{
    int n, type;
    unsigned long size;
    int digits, off = 0;
    /* %n stores the offset just past the whitespace after the fourth number. The value is the rest
       of the line, so it may contain spaces. */
    if (sscanf(args, "%d %d %lu %d %n", &n, &type, &size, &digits, &off) < 4) {
        printf("ERR client|0|bad bind\n");
        return;
    }
    char *val = args + off;
    /* The driver reads parameter buffers only at execute time, so each buffer must stay alive
       after SQLBindParameter returns. It lives in pbuf until the same parameter number is bound
       again. */
    free(pbuf[n]);
    SQLSMALLINT ctype = SQL_C_CHAR;
    size_t len = strlen(val);
    if (strcmp(val, "NULL") == 0) {
        /* The buffer is zeroed and only the SQL_NULL_DATA indicator matters for a NULL parameter. */
        pbuf[n] = calloc(1, 16);
        pind[n] = SQL_NULL_DATA;
        len = 0;
    } else if (strncmp(val, "HEX:", 4) == 0) {
        ctype = SQL_C_BINARY;
        /* Two hex digits per byte: "HEX:0aFF" has length 8, giving (8-4)/2 = 2 bytes, 0x0a and
           0xff. */
        len = (len - 4) / 2;
        pbuf[n] = malloc(len + 1);
        for (size_t i = 0; i < len; i++)
            pbuf[n][i] = (char)(hexval(val[4 + 2 * i]) * 16 + hexval(val[5 + 2 * i]));
        pind[n] = (SQLLEN)len;
    } else if (strncmp(val, "REPEAT:", 7) == 0) {
        /* For "REPEAT:3:ab", strtol reads 3 and leaves val on the colon, so val++ moves to "ab"
           and the buffer becomes "ababab" with length 6. */
        long times = strtol(val + 7, &val, 10);
        val++;
        size_t unit = strlen(val);
        len = unit * (size_t)times;
        pbuf[n] = malloc(len + 1);
        for (long i = 0; i < times; i++)
            memcpy(pbuf[n] + i * unit, val, unit);
        pbuf[n][len] = 0;
        pind[n] = (SQLLEN)len;
    } else {
        pbuf[n] = strdup(val);
        pind[n] = (SQLLEN)len;
    }
    ok(SQLBindParameter(stmt, (SQLUSMALLINT)n, SQL_PARAM_INPUT, ctype, (SQLSMALLINT)type, size,
                        (SQLSMALLINT)digits, pbuf[n], (SQLLEN)len, &pind[n]),
       SQL_HANDLE_STMT, stmt);
}

/* Times an execute and a block-cursor fetch, with arraysize rows per SQLFetch and column-wise
   bound 128-byte text buffers. It prints the row count, elapsed seconds and the summed indicator
   lengths of non-NULL, non-empty values. */
static void bench(char *args)
{
    int arraysize, off = 0;
    sscanf(args, "%d %n", &arraysize, &off);
    char *sql = args + off;
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)(SQLULEN)arraysize, 0);
    SQLULEN fetched = 0;
    /* The driver writes the number of rows in each block here. That is why rows grows by fetched
       rather than by 1 per call. */
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
    if (!ok(SQLExecDirect(stmt, (SQLCHAR *)sql, SQL_NTS), SQL_HANDLE_STMT, stmt))
        return;
    SQLSMALLINT ncols = 0;
    SQLNumResultCols(stmt, &ncols);
    char **bufs = calloc((size_t)ncols, sizeof *bufs);
    SQLLEN **inds = calloc((size_t)ncols, sizeof *inds);
    for (int c = 0; c < ncols; c++) {
        bufs[c] = malloc((size_t)arraysize * 128);
        inds[c] = malloc((size_t)arraysize * sizeof(SQLLEN));
        SQLBindCol(stmt, (SQLUSMALLINT)(c + 1), SQL_C_CHAR, bufs[c], 128, inds[c]);
    }
    unsigned long rows = 0, bytes = 0;
    SQLRETURN rc;
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        rows += fetched;
        for (int c = 0; c < ncols; c++)
            for (SQLULEN r = 0; r < fetched; r++)
                if (inds[c][r] > 0)
                    bytes += (unsigned long)inds[c][r];
    }
    if (rc != SQL_NO_DATA)
        errors(SQL_HANDLE_STMT, stmt);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double secs = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    printf("BENCH %lu %.3f %lu\n", rows, secs, bytes);
    SQLFreeStmt(stmt, SQL_CLOSE);
    /* The bound buffers are freed below, so the bindings must be dropped first. The array size and
       the rows-fetched pointer are then reset because fetched is a local and print_results fetches
       one row at a time. */
    SQLFreeStmt(stmt, SQL_UNBIND);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, (SQLPOINTER)1, 0);
    SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, NULL, 0);
    for (int c = 0; c < ncols; c++) {
        free(bufs[c]);
        free(inds[c]);
    }
    free(bufs);
    free(inds);
}

int main(void)
{
    /* Static, so that the 1 MiB line buffer is not placed on the stack. A command line longer than
       this is read in several pieces. */
    static char line[1 << 20];
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    /* Output is fully buffered and flushed once per command, so a reader sees each command's
       output as a whole. */
    setvbuf(stdout, NULL, _IOFBF, 1 << 16);
    while (fgets(line, sizeof line, stdin)) {
        size_t n = strlen(line);
        while (n && (line[n - 1] == '\n' || line[n - 1] == '\r'))
            line[--n] = 0;
        /* The command is the first word. arg is the rest of the line, or the empty string at the
           line's end when there is no space. */
        char *arg = strchr(line, ' ');
        if (arg)
            *arg++ = 0;
        else
            arg = line + n;
        unescape(arg);
        if (strcmp(line, "connect") == 0) {
            SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
            SQLCHAR out[1024];
            SQLSMALLINT outlen;
            if (ok(SQLDriverConnect(dbc, NULL, (SQLCHAR *)arg, SQL_NTS, out, sizeof out, &outlen,
                                    SQL_DRIVER_NOPROMPT),
                   SQL_HANDLE_DBC, dbc)) {
                /* The single statement handle used by every later command is allocated only after
                   a successful connect. */
                SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
                printf("OK\n");
            }
        } else if (strcmp(line, "exec") == 0) {
            if (ok(SQLExecDirect(stmt, (SQLCHAR *)arg, SQL_NTS), SQL_HANDLE_STMT, stmt))
                print_results();
            else
                SQLFreeStmt(stmt, SQL_CLOSE);
            printf("DONE\n");
        } else if (strcmp(line, "prepare") == 0) {
            /* Drops earlier parameter bindings, while the buffers in pbuf stay allocated until
               they are rebound. */
            SQLFreeStmt(stmt, SQL_RESET_PARAMS);
            if (ok(SQLPrepare(stmt, (SQLCHAR *)arg, SQL_NTS), SQL_HANDLE_STMT, stmt))
                printf("OK\n");
        } else if (strcmp(line, "first") == 0) {
            /* reads one row and closes the cursor early, which makes the driver cancel the rest */
            if (ok(SQLExecDirect(stmt, (SQLCHAR *)arg, SQL_NTS), SQL_HANDLE_STMT, stmt) &&
                ok(SQLFetch(stmt), SQL_HANDLE_STMT, stmt)) {
                char buf[256];
                SQLLEN ind;
                /* Only the first column is read, and it is truncated to 255 characters by the
                   256-byte buffer. */
                SQLGetData(stmt, 1, SQL_C_CHAR, buf, sizeof buf, &ind);
                printf("ROW %s\n", ind == SQL_NULL_DATA ? "\\N" : buf);
                printf("END\n");
            }
            /* Runs whether or not the execute and fetch succeeded, so a failure shows up as ERR
               lines before DONE. */
            ok(SQLCloseCursor(stmt), SQL_HANDLE_STMT, stmt);
            printf("DONE\n");
        } else if (strcmp(line, "describe") == 0) {
            SQLSMALLINT ncols = 0;
            if (ok(SQLNumResultCols(stmt, &ncols), SQL_HANDLE_STMT, stmt))
                for (SQLUSMALLINT c = 1; c <= ncols; c++)
                    describe_column(c, NULL);
            /* END and OK are printed even when SQLNumResultCols fails. */
            printf("END\nOK\n");
        } else if (strcmp(line, "bind") == 0) {
            bind(arg);
        } else if (strcmp(line, "execute") == 0) {
            if (ok(SQLExecute(stmt), SQL_HANDLE_STMT, stmt))
                print_results();
            else
                SQLFreeStmt(stmt, SQL_CLOSE);
            printf("DONE\n");
        } else if (strcmp(line, "chunk") == 0) {
            /* Sets the piece size print_results uses for SQLGetData on later result sets. */
            chunk = (size_t)atol(arg);
        } else if (strcmp(line, "dates") == 0) {
            /* Any argument other than "on" turns struct reading off. */
            dates_as_structs = strcmp(arg, "on") == 0;
        } else if (strcmp(line, "autocommit") == 0) {
            if (ok(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT,
                                     (SQLPOINTER)(SQLULEN)(strcmp(arg, "on") == 0 ? SQL_AUTOCOMMIT_ON
                                                                                  : SQL_AUTOCOMMIT_OFF),
                                     0),
                   SQL_HANDLE_DBC, dbc))
                printf("OK\n");
        } else if (strcmp(line, "commit") == 0 || strcmp(line, "rollback") == 0) {
            if (ok(SQLEndTran(SQL_HANDLE_DBC, dbc, strcmp(line, "commit") == 0 ? SQL_COMMIT : SQL_ROLLBACK),
                   SQL_HANDLE_DBC, dbc))
                printf("OK\n");
        } else if (strcmp(line, "tables") == 0) {
            /* Lists all tables and views in the current catalog and schema, through the same
               result printer as exec. */
            if (ok(SQLTables(stmt, NULL, 0, NULL, 0, (SQLCHAR *)"%", SQL_NTS, (SQLCHAR *)"TABLE,VIEW", SQL_NTS),
                   SQL_HANDLE_STMT, stmt))
                print_results();
            printf("DONE\n");
        } else if (strcmp(line, "columns") == 0) {
            if (ok(SQLColumns(stmt, NULL, 0, NULL, 0, (SQLCHAR *)arg, SQL_NTS, NULL, 0), SQL_HANDLE_STMT, stmt))
                print_results();
            printf("DONE\n");
        } else if (strcmp(line, "statistics") == 0) {
            /* SQL_INDEX_ALL includes non-unique indexes. SQL_QUICK lets the driver skip computing
               cardinality and page counts. */
            if (ok(SQLStatistics(stmt, NULL, 0, NULL, 0, (SQLCHAR *)arg, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK),
                   SQL_HANDLE_STMT, stmt))
                print_results();
            printf("DONE\n");
        } else if (strcmp(line, "bench") == 0) {
            bench(arg);
        } else if (strcmp(line, "disconnect") == 0) {
            /* Frees in reverse order of allocation: the statement before the disconnect, and the
               connection handle after it. */
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            SQLDisconnect(dbc);
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            printf("OK\n");
        }
        fflush(stdout);
    }
    return 0;
}
