"""T-SQL lexer and parser producing a small AST (see the node classes below).

The parser only checks syntax; names are resolved later by the compiler against the catalog,
so a batch with a syntax error fails before any of its statements runs, as on SQL Server."""

import re

from standin_errors import SqlError, syntax_error, keyword_syntax_error
from standin_types import make_type, D, code_page_text, check_served_type


# ------------------------------------------------------------------ lexer

class Tok:
    __slots__ = ('kind', 'value', 'upper', 'pos', 'line', 'national')

    def __init__(self, kind, value, pos, line, national=False):
        self.kind = kind          # ident qident str num bin var sysvar op eof
        self.value = value
        self.upper = value.upper() if kind == 'ident' else None
        self.pos = pos
        self.line = line
        self.national = national

    def __repr__(self):
        return 'Tok(%s,%r)' % (self.kind, self.value)


_IDENT_RE = re.compile(r'[^\W\d]|[_#$]', re.UNICODE)
_IDENT_CONT = re.compile(r'[\w@#$]*', re.UNICODE)
_NUM_RE = re.compile(r'(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?')
_OPS2 = ('<>', '!=', '>=', '<=', '!<', '!>', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^=', '::')
_OPS1 = '(),.;+-*/%=<>&|^~{}'


def tokenize(text):
    toks = []
    i = 0
    n = len(text)
    line = 1
    while i < n:
        c = text[i]
        if c in ' \t\r\n\f\v\ufeff':
            if c == '\n':
                line += 1
            i += 1
            continue
        if c == '-' and text.startswith('--', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if c == '/' and text.startswith('/*', i):
            depth = 0
            j = i
            while j < n:
                if text.startswith('/*', j):
                    depth += 1
                    j += 2
                elif text.startswith('*/', j):
                    depth -= 1
                    j += 2
                    if depth == 0:
                        break
                else:
                    if text[j] == '\n':
                        line += 1
                    j += 1
            if depth:
                raise SqlError(113, 15, "Missing end comment mark '*/'.")
            i = j
            continue
        start = i
        if c in 'Nn' and i + 1 < n and text[i + 1] == "'":
            s, i = _read_quoted(text, i + 1, "'")
            toks.append(Tok('str', s, start, line, national=True))
            line += s.count('\n')
            continue
        if c == "'":
            s, i = _read_quoted(text, i, "'")
            toks.append(Tok('str', s, start, line))
            line += s.count('\n')
            continue
        if c == '[':
            s, i = _read_quoted(text, i, ']')
            toks.append(Tok('qident', s, start, line))
            continue
        if c == '"':
            s, i = _read_quoted(text, i, '"')
            toks.append(Tok('qident', s, start, line))
            continue
        if c == '0' and i + 1 < n and text[i + 1] in 'xX':
            j = i + 2
            while j < n and text[j] in '0123456789abcdefABCDEF':
                j += 1
            toks.append(Tok('bin', text[i + 2:j], start, line))
            i = j
            continue
        if c.isdigit() or (c == '.' and i + 1 < n and text[i + 1].isdigit()):
            m = _NUM_RE.match(text, i)
            toks.append(Tok('num', m.group(0), start, line))
            i = m.end()
            continue
        if c == '$' and i + 1 < n and (text[i + 1].isdigit() or text[i + 1] == '.'):
            m = _NUM_RE.match(text, i + 1)
            t = Tok('num', m.group(0), start, line)
            t.national = True  # marks a money literal
            toks.append(t)
            i = m.end()
            continue
        if c == '@':
            if text.startswith('@@', i):
                m = _IDENT_CONT.match(text, i + 2)
                toks.append(Tok('sysvar', text[i:m.end()].upper(), start, line))
            else:
                m = _IDENT_CONT.match(text, i + 1)
                toks.append(Tok('var', text[i:m.end()], start, line))
            i = m.end()
            continue
        if _IDENT_RE.match(c):
            m = _IDENT_CONT.match(text, i + 1)
            toks.append(Tok('ident', text[i:m.end()], start, line))
            i = m.end()
            continue
        two = text[i:i + 2]
        if two in _OPS2:
            toks.append(Tok('op', two, start, line))
            i += 2
            continue
        if c in _OPS1:
            toks.append(Tok('op', c, start, line))
            i += 1
            continue
        raise syntax_error(c)
    toks.append(Tok('eof', '', n, line))
    return toks


def _read_quoted(text, i, close):
    q = close
    j = i + 1
    parts = []
    n = len(text)
    while True:
        k = text.find(q, j)
        if k < 0:
            if close == "'":
                raise SqlError(105, 15, "Unclosed quotation mark after the character string '%s'." % text[i + 1:])
            raise SqlError(105, 15, "Unclosed quotation mark after the character string '%s'." % text[i + 1:])
        parts.append(text[j:k])
        if k + 1 < n and text[k + 1] == q:
            parts.append(q)
            j = k + 2
            continue
        return ''.join(parts), k + 1


# ------------------------------------------------------------------ AST

class Node:
    __slots__ = ()

    def __repr__(self):
        return '%s(%s)' % (type(self).__name__, ', '.join('%s=%r' % (k, getattr(self, k)) for k in self.__slots__))


def node(name, fields):
    def init(self, *args, **kw):
        for f in fields:
            setattr(self, f, None)
        for f, a in zip(fields, args):
            setattr(self, f, a)
        for k, v in kw.items():
            setattr(self, k, v)
    return type(name, (Node,), {'__slots__': tuple(fields), '__init__': init})


# expressions
Lit = node('Lit', ['kind', 'value'])              # kind: int dec float str nstr bin null money
Var = node('Var', ['name'])
SysVar = node('SysVar', ['name'])
Col = node('Col', ['parts'])
Star = node('Star', ['qualifier'])
Func = node('Func', ['name', 'args', 'distinct', 'star', 'over'])
Over = node('Over', ['partition', 'order'])
Cast = node('Cast', ['expr', 'type', 'style', 'try_'])
Unary = node('Unary', ['op', 'expr'])
Binary = node('Binary', ['op', 'left', 'right'])
IsNull = node('IsNull', ['expr', 'negated'])
Between = node('Between', ['expr', 'low', 'high', 'negated'])
InList = node('InList', ['expr', 'items', 'query', 'negated'])
Like = node('Like', ['expr', 'pattern', 'escape', 'negated'])
Exists = node('Exists', ['query'])
Case = node('Case', ['operand', 'whens', 'else_'])
Subquery = node('Subquery', ['query'])
Paren = node('Paren', ['expr'])

# queries
SelectCore = node('SelectCore', ['distinct', 'top', 'items', 'from_', 'where', 'group_by', 'having', 'into'])
SetOp = node('SetOp', ['op', 'all', 'left', 'right'])
Query = node('Query', ['body', 'order_by', 'offset', 'fetch', 'ctes'])
Top = node('Top', ['expr', 'percent', 'ties'])
SelectItem = node('SelectItem', ['expr', 'alias', 'assign_var', 'assign_op'])
TableRef = node('TableRef', ['parts', 'alias', 'hints'])
DerivedRef = node('DerivedRef', ['query', 'alias', 'col_aliases'])
ValuesRef = node('ValuesRef', ['rows', 'alias', 'col_aliases'])
FuncRef = node('FuncRef', ['name', 'args', 'alias'])
Join = node('Join', ['kind', 'left', 'right', 'on'])
OrderItem = node('OrderItem', ['expr', 'desc'])
Cte = node('Cte', ['name', 'columns', 'query'])

# statements
SelectStmt = node('SelectStmt', ['query'])
Insert = node('Insert', ['target', 'columns', 'rows', 'query', 'default_values', 'exec_', 'ctes', 'top', 'output'])
Update = node('Update', ['target', 'sets', 'from_', 'where', 'top', 'ctes'])
Delete = node('Delete', ['target', 'from_', 'where', 'top', 'ctes'])
ColumnDef = node('ColumnDef', ['name', 'type', 'nullable', 'default', 'default_name', 'identity', 'pk', 'pk_name',
                               'pk_clustered', 'unique', 'unique_name', 'computed', 'checks', 'references'])
TableConstraint = node('TableConstraint', ['kind', 'name', 'columns', 'clustered', 'expr', 'ref', 'descending'])
CreateTable = node('CreateTable', ['name', 'columns', 'constraints'])
CreateIndex = node('CreateIndex', ['unique', 'clustered', 'name', 'table', 'columns', 'include'])
CreateView = node('CreateView', ['name', 'columns', 'query', 'text', 'or_alter'])
CreateSchema = node('CreateSchema', ['name'])
CreateDatabase = node('CreateDatabase', ['name'])
DropObjects = node('DropObjects', ['kind', 'names', 'if_exists'])
DropIndex = node('DropIndex', ['items', 'if_exists'])
AlterTable = node('AlterTable', ['name', 'action', 'columns', 'constraints', 'drop_columns', 'drop_constraints',
                                 'alter_column'])
Truncate = node('Truncate', ['name'])
Declare = node('Declare', ['vars'])
SetVar = node('SetVar', ['name', 'op', 'expr'])
SetOption = node('SetOption', ['words', 'value'])
SetIdentityInsert = node('SetIdentityInsert', ['table', 'on'])
Use = node('Use', ['db'])
TranStmt = node('TranStmt', ['action', 'name'])
If = node('If', ['cond', 'then', 'else_'])
Block = node('Block', ['stmts'])
While = node('While', ['cond', 'body'])
LoopCtl = node('LoopCtl', ['kind'])
Print = node('Print', ['expr'])
Raiserror = node('Raiserror', ['args', 'throw'])
Return = node('Return', ['expr'])
Exec = node('Exec', ['proc', 'args', 'result_var', 'sql_expr'])
ExecArg = node('ExecArg', ['name', 'expr', 'output'])
Noop = node('Noop', ['what'])


RESERVED = frozenset('''
ADD ALL ALTER AND ANY AS ASC BACKUP BEGIN BETWEEN BREAK BROWSE BULK BY CASCADE CASE CHECK CHECKPOINT CLOSE
CLUSTERED COLLATE COLUMN COMMIT COMPUTE CONSTRAINT CONTAINS CONTINUE CREATE CROSS CURRENT CURSOR DATABASE DBCC
DEALLOCATE DECLARE DEFAULT DELETE DENY DESC DISTINCT DISTRIBUTED DOUBLE DROP ELSE END ERRLVL ESCAPE EXCEPT EXEC
EXECUTE EXISTS EXIT EXTERNAL FETCH FILE FILLFACTOR FOR FOREIGN FREETEXT FROM FULL FUNCTION GOTO GRANT GROUP HAVING
HOLDLOCK IDENTITY IF IN INDEX INNER INSERT INTERSECT INTO IS JOIN KEY KILL LEFT LIKE LINENO MERGE NATIONAL NOCHECK
NONCLUSTERED NOT NULL NULLIF OF OFF OFFSETS ON OPEN OPTION OR ORDER OUTER OVER PERCENT PIVOT PLAN PRIMARY PRINT
PROC PROCEDURE PUBLIC RAISERROR READ READTEXT RECONFIGURE REFERENCES REPLICATION RESTORE RESTRICT RETURN REVERT
REVOKE RIGHT ROLLBACK ROWCOUNT ROWGUIDCOL RULE SAVE SCHEMA SELECT SET SETUSER SHUTDOWN SOME STATISTICS TABLE
TABLESAMPLE TEXTSIZE THEN TO TOP TRAN TRANSACTION TRIGGER TRUNCATE UNION UNIQUE UNPIVOT UPDATE UPDATETEXT USE
USER VALUES VARYING VIEW WAITFOR WHEN WHERE WHILE WITH WRITETEXT APPLY OFFSET OUTPUT
'''.split())

JOIN_STARTS = frozenset(('JOIN', 'INNER', 'LEFT', 'RIGHT', 'FULL', 'CROSS', 'OUTER'))


class Parser:
    def __init__(self, text):
        self.text = text
        self.toks = tokenize(text)
        self.i = 0
        self.declared = 0

    # -- token helpers
    @property
    def tok(self):
        return self.toks[self.i]

    def peek(self, k=1):
        j = min(self.i + k, len(self.toks) - 1)
        return self.toks[j]

    def advance(self):
        t = self.toks[self.i]
        if t.kind != 'eof':
            self.i += 1
        return t

    def is_kw(self, *words, tok=None):
        t = tok or self.tok
        return t.kind == 'ident' and t.upper in words

    def accept_kw(self, *words):
        if self.is_kw(*words):
            return self.advance().upper
        return None

    def expect_kw(self, *words):
        if not self.is_kw(*words):
            self.fail()
        return self.advance().upper

    def is_op(self, *ops):
        t = self.tok
        return t.kind == 'op' and t.value in ops

    def accept_op(self, *ops):
        if self.is_op(*ops):
            return self.advance().value
        return None

    def expect_op(self, op):
        if not self.is_op(op):
            self.fail()
        return self.advance()

    def fail(self, tok=None):
        t = tok or self.tok
        if t.kind == 'eof':
            prev = self.toks[self.i - 1] if self.i > 0 else t
            if prev.kind == 'ident' and prev.upper in RESERVED:
                raise keyword_syntax_error(prev.value)
            raise syntax_error(self._tok_text(prev))
        if t.kind == 'ident' and t.upper in RESERVED:
            raise keyword_syntax_error(t.value)
        raise syntax_error(self._tok_text(t))

    def _tok_text(self, t):
        if t.kind == 'str':
            return t.value
        if t.kind == 'qident':
            return t.value
        if t.kind == 'bin':
            return '0x' + t.value
        return t.value

    def ident(self):
        """One identifier (bare non-reserved word or quoted)."""
        t = self.tok
        if t.kind == 'qident' or (t.kind == 'ident' and t.upper not in RESERVED):
            self.advance()
            return t.value
        self.fail()

    def ident_any(self):
        t = self.tok
        if t.kind in ('qident', 'ident'):
            self.advance()
            return t.value
        self.fail()

    def is_ident(self, tok=None):
        t = tok or self.tok
        return t.kind == 'qident' or (t.kind == 'ident' and t.upper not in RESERVED)

    def name_parts(self, allow_reserved=False):
        """A possibly qualified object name; a bare reserved keyword cannot start one."""
        if not allow_reserved and self.tok.kind == 'ident' and self.tok.upper in RESERVED:
            self.fail()
        parts = [self.ident_any()]
        while self.is_op('.'):
            self.advance()
            if self.is_op('.'):
                parts.append('')
                continue
            parts.append(self.ident_any())
        if len(parts) > 4:
            raise SqlError(117, 15, "The object name '%s' contains more than the maximum number of prefixes. "
                           "The maximum is 3." % '.'.join(parts))
        return parts

    # -- batch
    def parse_batch(self):
        stmts = []
        while self.tok.kind != 'eof':
            if self.accept_op(';'):
                continue
            if self.is_kw('GO') and self.peek().kind in ('eof',):
                self.advance()
                continue
            stmts.append(self.statement())
        return stmts

    def statement(self):
        t = self.tok
        if t.kind == 'op' and t.value == '(':
            return SelectStmt(self.query())
        if t.kind != 'ident':
            self.fail()
        kw = t.upper
        if kw == 'SELECT':
            return SelectStmt(self.query())
        if kw == 'WITH':
            return self.with_statement()
        if kw == 'INSERT':
            return self.insert()
        if kw == 'UPDATE':
            return self.update()
        if kw == 'DELETE':
            return self.delete()
        if kw == 'CREATE':
            return self.create()
        if kw == 'DROP':
            return self.drop()
        if kw == 'ALTER':
            return self.alter()
        if kw == 'TRUNCATE':
            self.advance()
            self.expect_kw('TABLE')
            return Truncate(self.name_parts())
        if kw == 'DECLARE':
            return self.declare()
        if kw == 'SET':
            return self.set_stmt()
        if kw == 'USE':
            self.advance()
            return Use(self.ident_any())
        if kw == 'BEGIN':
            return self.begin()
        if kw in ('COMMIT', 'ROLLBACK', 'SAVE'):
            self.advance()
            self.accept_kw('TRAN', 'TRANSACTION', 'WORK')
            name = None
            if self.is_ident() and not self._starts_statement():
                name = self.ident()
            elif self.tok.kind == 'var':
                name = self.advance().value
            return TranStmt(kw, name)
        if kw == 'IF':
            self.advance()
            cond = self.expr()
            then = self.statement_or_empty()
            else_ = None
            while self.accept_op(';'):
                pass
            if self.accept_kw('ELSE'):
                else_ = self.statement_or_empty()
            return If(cond, then, else_)
        if kw == 'WHILE':
            self.advance()
            cond = self.expr()
            return While(cond, self.statement_or_empty())
        if kw in ('BREAK', 'CONTINUE'):
            self.advance()
            return LoopCtl(kw)
        if kw == 'PRINT':
            self.advance()
            return Print(self.expr())
        if kw == 'RAISERROR':
            self.advance()
            self.expect_op('(')
            args = [self.expr()]
            while self.accept_op(','):
                args.append(self.expr())
            self.expect_op(')')
            if self.accept_kw('WITH'):
                self.ident_any()
                while self.accept_op(','):
                    self.ident_any()
            return Raiserror(args, False)
        if kw == 'THROW':
            self.advance()
            args = []
            if self.tok.kind not in ('eof',) and not self.is_op(';'):
                args = [self.expr()]
                while self.accept_op(','):
                    args.append(self.expr())
            return Raiserror(args, True)
        if kw == 'RETURN':
            self.advance()
            e = None
            if not self._starts_statement() and self.tok.kind != 'eof' and not self.is_op(';'):
                e = self.expr()
            return Return(e)
        if kw in ('EXEC', 'EXECUTE'):
            self.advance()
            return self.exec_body()
        if kw in ('GRANT', 'REVOKE', 'DENY', 'DBCC', 'CHECKPOINT', 'WAITFOR'):
            self._skip_to_statement_end()
            return Noop(kw)
        if self.is_ident() and self.peek().kind in ('eof',):
            # a lone procedure name is an EXEC
            return self.exec_body()
        if self.is_ident() and (self.peek().kind in ('var', 'str', 'num') or
                                (self.peek().kind == 'op' and self.peek().value in ('.', ';'))):
            return self.exec_body()
        self.fail()

    def statement_or_empty(self):
        while self.accept_op(';'):
            pass
        if self.tok.kind == 'eof':
            self.fail()
        return self.statement()

    def _starts_statement(self):
        return self.is_kw('SELECT', 'INSERT', 'UPDATE', 'DELETE', 'CREATE', 'DROP', 'ALTER', 'DECLARE', 'SET',
                          'USE', 'BEGIN', 'COMMIT', 'ROLLBACK', 'SAVE', 'IF', 'ELSE', 'WHILE', 'PRINT', 'EXEC',
                          'EXECUTE', 'TRUNCATE', 'RETURN', 'END', 'WITH', 'RAISERROR', 'THROW', 'BREAK',
                          'CONTINUE', 'GRANT')

    def _skip_to_statement_end(self):
        self.advance()
        depth = 0
        while self.tok.kind != 'eof':
            if self.is_op('('):
                depth += 1
            elif self.is_op(')'):
                depth -= 1
            elif depth == 0 and (self.is_op(';') or self._starts_statement()):
                break
            self.advance()

    def begin(self):
        self.advance()
        if self.accept_kw('TRAN', 'TRANSACTION'):
            name = None
            if self.is_ident() and not self._starts_statement():
                name = self.ident()
            elif self.tok.kind == 'var':
                name = self.advance().value
            if self.accept_kw('WITH'):
                self.ident_any()
                self.expr()
            return TranStmt('BEGIN', name)
        if self.accept_kw('DISTRIBUTED'):
            self.expect_kw('TRAN', 'TRANSACTION')
            return TranStmt('BEGIN', None)
        if self.is_kw('TRY', 'CATCH'):
            self.fail()
        stmts = []
        while not self.is_kw('END'):
            if self.tok.kind == 'eof':
                self.fail()
            if self.accept_op(';'):
                continue
            stmts.append(self.statement())
        self.advance()
        return Block(stmts)

    def declare(self):
        self.advance()
        vars_ = []
        while True:
            if self.tok.kind != 'var':
                self.fail()
            name = self.advance().value
            self.accept_kw('AS')
            if self.is_kw('TABLE', 'CURSOR'):
                raise SqlError(50000, 16, "Table variables and cursors are not supported by this server.")
            # variables are numbered across the batch in type errors
            self.declared += 1
            typ = self.data_type(position=self.declared)
            init = None
            if self.accept_op('='):
                init = self.expr()
            vars_.append((name, typ, init))
            if not self.accept_op(','):
                break
        return Declare(vars_)

    def set_stmt(self):
        self.advance()
        if self.tok.kind == 'var':
            name = self.advance().value
            op = self.tok.value if self.tok.kind == 'op' else None
            if op not in ('=', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^='):
                self.fail()
            self.advance()
            return SetVar(name, op, self.expr())
        if self.is_kw('IDENTITY_INSERT'):
            self.advance()
            table = self.name_parts()
            on = self.expect_kw('ON', 'OFF') == 'ON'
            return SetIdentityInsert(table, on)
        words = []
        while self.tok.kind == 'ident' and self.tok.upper not in ('ON', 'OFF'):
            words.append(self.advance().upper)
            if self.accept_op(','):
                continue
            if self.tok.kind != 'ident' or self._starts_statement():
                break
        if not words:
            self.fail()
        value = None
        if self.is_kw('ON', 'OFF'):
            value = self.advance().upper
        elif self.tok.kind in ('num', 'str', 'var') or (self.tok.kind == 'ident' and not self._starts_statement()) \
                or self.is_op('-'):
            if self.is_op('-'):
                self.advance()
            t = self.advance()
            value = t.value
            while self.tok.kind == 'ident' and not self._starts_statement() and words[:1] == ['TRANSACTION']:
                value += ' ' + self.advance().value
        return SetOption(words, value)

    def exec_body(self):
        result_var = None
        if self.tok.kind == 'var' and self.peek().kind == 'op' and self.peek().value == '=':
            result_var = self.advance().value
            self.advance()
        if self.is_op('('):
            self.advance()
            e = self.expr()
            self.expect_op(')')
            return Exec(None, [], None, e)
        proc = self.name_parts()
        args = []
        if not self._starts_statement() and self.tok.kind != 'eof' and not self.is_op(';'):
            while True:
                name = None
                if self.tok.kind == 'var' and self.peek().kind == 'op' and self.peek().value == '=':
                    name = self.advance().value
                    self.advance()
                if self.is_kw('DEFAULT'):
                    self.advance()
                    e = None
                else:
                    e = self.expr()
                out = bool(self.accept_kw('OUTPUT', 'OUT'))
                args.append(ExecArg(name, e, out))
                if not self.accept_op(','):
                    break
        return Exec(proc, args, result_var, None)

    # -- DDL
    def create(self):
        self.advance()
        or_alter = False
        if self.accept_kw('OR'):
            self.expect_kw('ALTER')
            or_alter = True
        if self.accept_kw('TABLE'):
            return self.create_table()
        unique = clustered = None
        if self.accept_kw('UNIQUE'):
            unique = True
        c = self.accept_kw('CLUSTERED', 'NONCLUSTERED')
        if c:
            clustered = c == 'CLUSTERED'
        if self.accept_kw('INDEX'):
            name = self.ident_any()
            self.expect_kw('ON')
            table = self.name_parts()
            self.expect_op('(')
            cols = []
            while True:
                cname = self.ident_any()
                desc = self.accept_kw('ASC', 'DESC') == 'DESC'
                cols.append((cname, desc))
                if not self.accept_op(','):
                    break
            self.expect_op(')')
            include = []
            if self.accept_kw('INCLUDE'):
                self.expect_op('(')
                include.append(self.ident_any())
                while self.accept_op(','):
                    include.append(self.ident_any())
                self.expect_op(')')
            self._skip_index_options()
            return CreateIndex(bool(unique), bool(clustered), name, table, cols, include)
        if unique or clustered is not None:
            self.fail()
        if self.accept_kw('VIEW'):
            name = self.name_parts()
            cols = None
            if self.accept_op('('):
                cols = [self.ident_any()]
                while self.accept_op(','):
                    cols.append(self.ident_any())
                self.expect_op(')')
            if self.accept_kw('WITH'):
                self.ident_any()
                while self.accept_op(','):
                    self.ident_any()
            self.expect_kw('AS')
            start = self.tok.pos
            q = self.query()
            text = self.text[start:self.tok.pos].rstrip()
            if self.accept_kw('WITH'):
                self.expect_kw('CHECK')
                self.expect_kw('OPTION')
            return CreateView(name, cols, q, text, or_alter)
        if self.accept_kw('SCHEMA'):
            name = self.ident_any()
            if self.accept_kw('AUTHORIZATION'):
                self.ident_any()
            return CreateSchema(name)
        if self.accept_kw('DATABASE'):
            name = self.ident_any()
            while self.tok.kind != 'eof' and not self.is_op(';') and not self._starts_statement():
                self.advance()
            return CreateDatabase(name)
        if self.is_kw('PROCEDURE', 'PROC', 'FUNCTION', 'TRIGGER', 'TYPE', 'SYNONYM', 'SEQUENCE'):
            raise SqlError(50000, 16, "CREATE %s is not supported by this server." % self.tok.upper)
        self.fail()

    def _skip_index_options(self):
        if self.accept_kw('WITH'):
            self.expect_op('(')
            depth = 1
            while depth and self.tok.kind != 'eof':
                if self.is_op('('):
                    depth += 1
                elif self.is_op(')'):
                    depth -= 1
                self.advance()
        if self.accept_kw('ON'):
            self.ident_any()
            if self.accept_op('('):
                self.ident_any()
                self.expect_op(')')

    def create_table(self):
        name = self.name_parts()
        self.expect_op('(')
        cols = []
        constraints = []
        while True:
            if self.is_kw('CONSTRAINT', 'PRIMARY', 'UNIQUE', 'FOREIGN', 'CHECK', 'INDEX'):
                c = self.table_constraint()
                if c is not None:
                    constraints.append(c)
            else:
                cols.append(self.column_def(len(cols) + 1))
            if not self.accept_op(','):
                break
            if self.is_op(')'):
                break
        self.expect_op(')')
        if self.accept_kw('ON'):
            self.ident_any()
        if self.accept_kw('TEXTIMAGE_ON'):
            self.ident_any()
        if self.is_kw('WITH') and self.peek().kind == 'op' and self.peek().value == '(':
            self._skip_index_options()
        return CreateTable(name, cols, constraints)

    def table_constraint(self):
        name = None
        if self.accept_kw('CONSTRAINT'):
            name = self.ident_any()
        if self.accept_kw('PRIMARY'):
            self.expect_kw('KEY')
            clustered = self.accept_kw('CLUSTERED', 'NONCLUSTERED')
            cols, desc = self.column_list_with_directions()
            self._skip_index_options()
            return TableConstraint('PK', name, cols, clustered != 'NONCLUSTERED', descending=desc)
        if self.accept_kw('UNIQUE'):
            clustered = self.accept_kw('CLUSTERED', 'NONCLUSTERED')
            cols, desc = self.column_list_with_directions()
            self._skip_index_options()
            return TableConstraint('UQ', name, cols, clustered == 'CLUSTERED', descending=desc)
        if self.accept_kw('FOREIGN'):
            self.expect_kw('KEY')
            cols = self.column_list_with_order()
            ref = self.references()
            return TableConstraint('FK', name, cols, None, None, ref)
        if self.accept_kw('CHECK'):
            self.accept_kw('NOT')
            self.accept_kw('FOR')
            self.expect_op('(')
            e = self.expr()
            self.expect_op(')')
            return TableConstraint('CHECK', name, None, None, e)
        if self.accept_kw('INDEX'):
            iname = self.ident_any()
            unique = bool(self.accept_kw('UNIQUE'))
            self.accept_kw('CLUSTERED', 'NONCLUSTERED')
            cols = self.column_list_with_order()
            return TableConstraint('INDEX', iname, cols, unique)
        self.fail()

    def references(self):
        self.expect_kw('REFERENCES')
        table = self.name_parts()
        cols = None
        if self.is_op('('):
            cols = self.column_list_with_order()
        while self.accept_kw('ON'):
            self.expect_kw('DELETE', 'UPDATE')
            if self.accept_kw('NO'):
                self.expect_kw('ACTION')
            elif self.accept_kw('SET'):
                self.expect_kw('NULL', 'DEFAULT')
            else:
                self.expect_kw('CASCADE')
        self.accept_kw('NOT')
        self.accept_kw('FOR')
        self.accept_kw('REPLICATION')
        return (table, cols)

    def column_list_with_directions(self):
        """(names, descending flags) of a key column list."""
        self.expect_op('(')
        cols, desc = [], []
        while True:
            cols.append(self.ident_any())
            desc.append(self.accept_kw('ASC', 'DESC') == 'DESC')
            if not self.accept_op(','):
                break
        self.expect_op(')')
        return cols, desc

    def column_list_with_order(self):
        self.expect_op('(')
        cols = [self.ident_any()]
        self.accept_kw('ASC', 'DESC')
        while self.accept_op(','):
            cols.append(self.ident_any())
            self.accept_kw('ASC', 'DESC')
        self.expect_op(')')
        return cols

    def column_def(self, position=1):
        cd = ColumnDef(self.ident_any())
        cd.checks = []
        if self.accept_kw('AS'):
            cd.computed = self.expr()
            self.accept_kw('PERSISTED')
            return cd
        cd.type = self.data_type(position=position)
        while True:
            if self.accept_kw('NULL'):
                cd.nullable = True
            elif self.is_kw('NOT') and self.is_kw('NULL', tok=self.peek()):
                self.advance()
                self.advance()
                cd.nullable = False
            elif self.accept_kw('IDENTITY'):
                seed, inc = 1, 1
                if self.accept_op('('):
                    seed = self.signed_int()
                    self.expect_op(',')
                    inc = self.signed_int()
                    self.expect_op(')')
                cd.identity = (seed, inc)
                # IDENTITY ... NOT FOR REPLICATION, but not NOT NULL.
                if self.is_kw('NOT') and self.is_kw('FOR', tok=self.peek()):
                    self.advance()
                    self.advance()
                    self.expect_kw('REPLICATION')
            elif self.accept_kw('COLLATE'):
                self.ident_any()
            elif self.accept_kw('ROWGUIDCOL', 'SPARSE', 'FILESTREAM'):
                pass
            else:
                cname = None
                if self.accept_kw('CONSTRAINT'):
                    cname = self.ident_any()
                if self.accept_kw('DEFAULT'):
                    cd.default = self.expr()
                    cd.default_name = cname
                elif self.accept_kw('PRIMARY'):
                    self.expect_kw('KEY')
                    c = self.accept_kw('CLUSTERED', 'NONCLUSTERED')
                    cd.pk = True
                    cd.pk_name = cname
                    cd.pk_clustered = c != 'NONCLUSTERED'
                    self._skip_index_options()
                elif self.accept_kw('UNIQUE'):
                    self.accept_kw('CLUSTERED', 'NONCLUSTERED')
                    cd.unique = True
                    cd.unique_name = cname
                    self._skip_index_options()
                elif self.accept_kw('CHECK'):
                    self.expect_op('(')
                    cd.checks.append((cname, self.expr()))
                    self.expect_op(')')
                elif self.is_kw('REFERENCES') or self.is_kw('FOREIGN'):
                    if self.accept_kw('FOREIGN'):
                        self.expect_kw('KEY')
                    cd.references = self.references()
                elif cname is not None:
                    self.fail()
                else:
                    break
        return cd

    def signed_int(self):
        neg = bool(self.accept_op('-'))
        t = self.advance()
        if t.kind != 'num':
            self.fail(t)
        v = int(D(t.value))
        return -v if neg else v

    def data_type(self, context='ddl', position=1):
        """A type a user wrote; position numbers the column or variable in error messages."""
        t = self.tok
        if t.kind not in ('ident', 'qident'):
            self.fail()
        self.advance()
        parts = [t.value]
        if t.kind == 'ident' and t.upper not in ('CHAR', 'VARCHAR', 'NCHAR', 'NVARCHAR') and \
                self.tok.kind == 'op' and self.tok.value == '.':
            # schema-qualified type names (sys.int)
            self.advance()
            parts = [self.ident_any()]
        written = parts[0]
        # multi-word type names
        while self.tok.kind == 'ident' and self.tok.upper in ('PRECISION', 'VARYING', 'CHAR', 'CHARACTER', 'TEXT') \
                and written.lower() in ('double', 'char', 'character', 'national', 'national char',
                                        'national character', 'binary'):
            written += ' ' + self.advance().value
        args = []
        if self.is_op('('):
            self.advance()
            while True:
                a = self.tok
                if a.kind == 'ident' and a.upper == 'MAX':
                    self.advance()
                    args.append('max')
                elif a.kind == 'num':
                    self.advance()
                    args.append(int(D(a.value)))
                else:
                    self.fail()
                if not self.accept_op(','):
                    break
            self.expect_op(')')
        typ = make_type(written, args, context, position)
        check_served_type(typ, written, context, position)
        return typ

    def drop(self):
        self.advance()
        kind = self.expect_kw('TABLE', 'VIEW', 'INDEX', 'SCHEMA', 'DATABASE', 'PROCEDURE', 'PROC', 'FUNCTION')
        if_exists = False
        if self.is_kw('IF') and self.is_kw('EXISTS', tok=self.peek()):
            self.advance()
            self.advance()
            if_exists = True
        if kind == 'INDEX':
            items = []
            while True:
                parts = self.name_parts()
                if self.accept_kw('ON'):
                    table = self.name_parts()
                    items.append((parts[-1], table))
                else:
                    if len(parts) < 2:
                        self.fail()
                    items.append((parts[-1], parts[:-1]))
                if not self.accept_op(','):
                    break
            return DropIndex(items, if_exists)
        names = [self.name_parts()]
        while self.accept_op(','):
            names.append(self.name_parts())
        return DropObjects(kind, names, if_exists)

    def alter(self):
        self.advance()
        if self.accept_kw('DATABASE'):
            self._skip_to_statement_end()
            return Noop('ALTER DATABASE')
        self.expect_kw('TABLE')
        name = self.name_parts()
        st = AlterTable(name)
        st.columns, st.constraints, st.drop_columns, st.drop_constraints = [], [], [], []
        if self.accept_kw('ADD'):
            st.action = 'ADD'
            while True:
                if self.is_kw('CONSTRAINT', 'PRIMARY', 'UNIQUE', 'FOREIGN', 'CHECK'):
                    st.constraints.append(self.table_constraint())
                else:
                    self.accept_kw('COLUMN')
                    st.columns.append(self.column_def(len(st.columns) + 1))
                if not self.accept_op(','):
                    break
            return st
        if self.accept_kw('DROP'):
            st.action = 'DROP'
            while True:
                if self.accept_kw('CONSTRAINT'):
                    st.drop_constraints.append(self.ident_any())
                else:
                    self.accept_kw('COLUMN')
                    st.drop_columns.append(self.ident_any())
                if not self.accept_op(','):
                    break
            return st
        if self.accept_kw('ALTER'):
            self.expect_kw('COLUMN')
            st.action = 'ALTER'
            st.alter_column = self.column_def()
            return st
        if self.accept_kw('WITH', 'NOCHECK', 'CHECK'):
            self._skip_to_statement_end()
            return Noop('ALTER TABLE')
        self.fail()

    # -- DML
    def with_statement(self):
        ctes = self.ctes()
        if self.is_kw('SELECT') or self.is_op('('):
            q = self.query(ctes=ctes)
            return SelectStmt(q)
        if self.is_kw('INSERT'):
            st = self.insert()
        elif self.is_kw('UPDATE'):
            st = self.update()
        elif self.is_kw('DELETE'):
            st = self.delete()
        else:
            self.fail()
        st.ctes = ctes
        return st

    def ctes(self):
        self.expect_kw('WITH')
        ctes = []
        while True:
            name = self.ident_any()
            cols = None
            if self.accept_op('('):
                cols = [self.ident_any()]
                while self.accept_op(','):
                    cols.append(self.ident_any())
                self.expect_op(')')
            self.expect_kw('AS')
            self.expect_op('(')
            q = self.query()
            self.expect_op(')')
            ctes.append(Cte(name, cols, q))
            if not self.accept_op(','):
                break
        return ctes

    def top_clause(self):
        if not self.accept_kw('TOP'):
            return None
        if self.accept_op('('):
            e = self.expr()
            self.expect_op(')')
        else:
            t = self.advance()
            if t.kind == 'num':
                e = Lit('int' if t.value.isdigit() else 'dec', t.value)
            elif t.kind == 'var':
                e = Var(t.value)
            else:
                self.fail(t)
        percent = bool(self.accept_kw('PERCENT'))
        ties = False
        if self.is_kw('WITH') and self.is_kw('TIES', tok=self.peek()):
            self.advance()
            self.advance()
            ties = True
        return Top(e, percent, ties)

    def insert(self):
        self.advance()
        st = Insert()
        st.top = self.top_clause()
        self.accept_kw('INTO')
        st.target = self.name_parts()
        if self.is_kw('WITH') and self.peek().kind == 'op' and self.peek().value == '(':
            self.advance()
            self._skip_parens()
        if self.is_op('(') and not (self.is_kw('SELECT', tok=self.peek()) or self.is_kw('WITH', tok=self.peek())):
            self.advance()
            cols = [self.ident_any()]
            while self.accept_op(','):
                cols.append(self.ident_any())
            self.expect_op(')')
            st.columns = cols
        if self.is_kw('OUTPUT'):
            raise SqlError(50000, 16, "OUTPUT clauses are not supported by this server.")
        if self.accept_kw('VALUES'):
            rows = []
            while True:
                self.expect_op('(')
                row = [self._value_item()]
                while self.accept_op(','):
                    row.append(self._value_item())
                self.expect_op(')')
                rows.append(row)
                if not self.accept_op(','):
                    break
            st.rows = rows
        elif self.accept_kw('DEFAULT'):
            self.expect_kw('VALUES')
            st.default_values = True
        elif self.is_kw('SELECT', 'WITH') or self.is_op('('):
            if self.is_kw('WITH'):
                ctes = self.ctes()
                st.query = self.query(ctes=ctes)
            else:
                st.query = self.query()
        elif self.accept_kw('EXEC', 'EXECUTE'):
            st.exec_ = self.exec_body()
        else:
            self.fail()
        return st

    def _skip_parens(self):
        self.expect_op('(')
        depth = 1
        while depth and self.tok.kind != 'eof':
            if self.is_op('('):
                depth += 1
            elif self.is_op(')'):
                depth -= 1
            self.advance()

    def _value_item(self):
        if self.is_kw('DEFAULT'):
            self.advance()
            return 'DEFAULT'
        return self.expr()

    def update(self):
        self.advance()
        st = Update()
        st.top = self.top_clause()
        st.target = self.name_parts()
        if self.is_kw('WITH') and self.peek().kind == 'op' and self.peek().value == '(':
            self.advance()
            self._skip_parens()
        self.expect_kw('SET')
        sets = []
        while True:
            if self.tok.kind == 'var':
                name = self.advance().value
                op = self.advance().value
                sets.append((('@', name), op, self.expr()))
            else:
                parts = self.name_parts()
                t = self.advance()
                if t.kind != 'op' or t.value not in ('=', '+=', '-=', '*=', '/=', '%=', '&=', '|=', '^='):
                    self.fail(t)
                if self.is_kw('DEFAULT'):
                    self.advance()
                    sets.append((parts, t.value, 'DEFAULT'))
                else:
                    sets.append((parts, t.value, self.expr()))
            if not self.accept_op(','):
                break
        st.sets = sets
        if self.accept_kw('FROM'):
            st.from_ = self.from_list()
        if self.accept_kw('WHERE'):
            st.where = self.expr()
        self._option_clause()
        return st

    def delete(self):
        self.advance()
        st = Delete()
        st.top = self.top_clause()
        self.accept_kw('FROM')
        st.target = self.name_parts()
        if self.is_kw('WITH') and self.peek().kind == 'op' and self.peek().value == '(':
            self.advance()
            self._skip_parens()
        if self.accept_kw('FROM'):
            st.from_ = self.from_list()
        if self.accept_kw('WHERE'):
            st.where = self.expr()
        self._option_clause()
        return st

    def _option_clause(self):
        if self.accept_kw('OPTION'):
            self._skip_parens()

    # -- queries
    def query(self, ctes=None, nested=False):
        body = self.query_expr()
        q = Query(body)
        q.ctes = ctes
        if self.accept_kw('ORDER'):
            self.expect_kw('BY')
            q.order_by = self.order_list()
            if self.accept_kw('OFFSET'):
                q.offset = self.expr()
                self.expect_kw('ROW', 'ROWS')
                if self.accept_kw('FETCH'):
                    self.expect_kw('FIRST', 'NEXT')
                    q.fetch = self.expr()
                    self.expect_kw('ROW', 'ROWS')
                    self.expect_kw('ONLY')
        if self.is_kw('FOR') and self.is_kw('XML', 'JSON', 'BROWSE', tok=self.peek()):
            raise SqlError(50000, 16, "FOR XML/JSON is not supported by this server.")
        self._option_clause()
        return q

    def order_list(self):
        items = []
        while True:
            e = self.expr()
            d = self.accept_kw('ASC', 'DESC')
            items.append(OrderItem(e, d == 'DESC'))
            if not self.accept_op(','):
                break
        return items

    def query_expr(self):
        left = self.query_term()
        while True:
            op = self.accept_kw('UNION', 'EXCEPT', 'INTERSECT')
            if not op:
                return left
            all_ = bool(self.accept_kw('ALL'))
            right = self.query_term()
            left = SetOp(op, all_, left, right)

    def query_term(self):
        if self.is_op('('):
            self.advance()
            q = self.query()
            self.expect_op(')')
            return q
        self.expect_kw('SELECT')
        core = SelectCore()
        d = self.accept_kw('DISTINCT', 'ALL')
        core.distinct = d == 'DISTINCT'
        core.top = self.top_clause()
        items = []
        while True:
            items.append(self.select_item())
            if not self.accept_op(','):
                break
        core.items = items
        if self.accept_kw('INTO'):
            core.into = self.name_parts()
        if self.accept_kw('FROM'):
            core.from_ = self.from_list()
        if self.accept_kw('WHERE'):
            core.where = self.expr()
        if self.accept_kw('GROUP'):
            self.expect_kw('BY')
            g = [self.expr()]
            while self.accept_op(','):
                g.append(self.expr())
            core.group_by = g
        if self.accept_kw('HAVING'):
            core.having = self.expr()
        return core

    def select_item(self):
        t = self.tok
        if t.kind == 'op' and t.value == '*':
            self.advance()
            return SelectItem(Star(None))
        # qualifier.*
        if self.is_ident(t) or t.kind == 'ident':
            j = self.i
            parts = []
            ok = False
            while self.toks[j].kind in ('ident', 'qident'):
                parts.append(self.toks[j].value)
                if self.toks[j + 1].kind == 'op' and self.toks[j + 1].value == '.':
                    if self.toks[j + 2].kind == 'op' and self.toks[j + 2].value == '*':
                        ok = True
                        j += 3
                        break
                    j += 2
                    continue
                break
            if ok:
                self.i = j
                return SelectItem(Star(parts))
        if t.kind == 'var' and self.peek().kind == 'op' and self.peek().value in ('=', '+=', '-=', '*=', '/='):
            name = self.advance().value
            op = self.advance().value
            return SelectItem(self.expr(), None, name, op)
        if (t.kind in ('ident', 'qident', 'str') and self.peek().kind == 'op' and self.peek().value == '='
                and not (t.kind == 'ident' and t.upper in RESERVED)):
            alias = self.advance().value
            self.advance()
            return SelectItem(self.expr(), alias)
        e = self.expr()
        alias = None
        if self.accept_kw('AS'):
            t = self.advance()
            if t.kind not in ('ident', 'qident', 'str'):
                self.fail(t)
            alias = t.value
        elif self.tok.kind in ('qident', 'str') or (self.tok.kind == 'ident' and self.tok.upper not in RESERVED):
            alias = self.advance().value
        return SelectItem(e, alias)

    def from_list(self):
        items = [self.table_source()]
        while self.accept_op(','):
            items.append(self.table_source())
        return items

    def table_source(self):
        left = self.table_primary()
        while True:
            kind = None
            if self.accept_kw('JOIN'):
                kind = 'INNER'
            elif self.is_kw('INNER'):
                self.advance()
                self.expect_kw('JOIN')
                kind = 'INNER'
            elif self.is_kw('LEFT', 'RIGHT', 'FULL'):
                kind = self.advance().upper
                self.accept_kw('OUTER')
                self.expect_kw('JOIN')
            elif self.is_kw('CROSS'):
                self.advance()
                if self.accept_kw('APPLY'):
                    raise SqlError(50000, 16, "APPLY is not supported by this server.")
                self.expect_kw('JOIN')
                kind = 'CROSS'
            elif self.is_kw('OUTER') and self.is_kw('APPLY', tok=self.peek()):
                raise SqlError(50000, 16, "APPLY is not supported by this server.")
            else:
                return left
            right = self.table_primary()
            on = None
            if kind != 'CROSS':
                self.expect_kw('ON')
                on = self.expr()
            left = Join(kind, left, right, on)

    def _alias(self):
        if self.accept_kw('AS'):
            return self.ident_any()
        if self.tok.kind == 'qident' or (self.tok.kind == 'ident' and self.tok.upper not in RESERVED):
            return self.advance().value
        return None

    def table_primary(self):
        if self.is_op('('):
            nxt = self.peek()
            if self.is_kw('SELECT', 'WITH', tok=nxt) or (nxt.kind == 'op' and nxt.value == '('):
                self.advance()
                q = self.query()
                self.expect_op(')')
                alias = self._alias()
                cols = None
                if alias and self.accept_op('('):
                    cols = [self.ident_any()]
                    while self.accept_op(','):
                        cols.append(self.ident_any())
                    self.expect_op(')')
                if not alias:
                    raise SqlError(102, 15, "Incorrect syntax near ')'.")
                return DerivedRef(q, alias, cols)
            if self.is_kw('VALUES', tok=nxt):
                self.advance()
                self.advance()
                rows = []
                while True:
                    self.expect_op('(')
                    row = [self.expr()]
                    while self.accept_op(','):
                        row.append(self.expr())
                    self.expect_op(')')
                    rows.append(row)
                    if not self.accept_op(','):
                        break
                self.expect_op(')')
                alias = self._alias()
                cols = None
                if self.accept_op('('):
                    cols = [self.ident_any()]
                    while self.accept_op(','):
                        cols.append(self.ident_any())
                    self.expect_op(')')
                return ValuesRef(rows, alias, cols)
            self.advance()
            src = self.table_source()
            self.expect_op(')')
            return src
        parts = self.name_parts()
        if self.is_op('('):
            self.advance()
            args = []
            if not self.is_op(')'):
                args.append(self.expr())
                while self.accept_op(','):
                    args.append(self.expr())
            self.expect_op(')')
            return FuncRef(parts, args, self._alias())
        alias = self._alias()
        hints = None
        if self.is_kw('WITH') and self.peek().kind == 'op' and self.peek().value == '(':
            self.advance()
            self._skip_parens()
            hints = True
        elif self.is_op('(') and alias is None:
            self._skip_parens()
        return TableRef(parts, alias, hints)

    # -- expressions
    def expr(self):
        return self.or_expr()

    def or_expr(self):
        e = self.and_expr()
        while self.accept_kw('OR'):
            e = Binary('OR', e, self.and_expr())
        return e

    def and_expr(self):
        e = self.not_expr()
        while self.accept_kw('AND'):
            e = Binary('AND', e, self.not_expr())
        return e

    def not_expr(self):
        if self.accept_kw('NOT'):
            return Unary('NOT', self.not_expr())
        return self.predicate()

    def predicate(self):
        if self.accept_kw('EXISTS'):
            self.expect_op('(')
            q = self.query()
            self.expect_op(')')
            return Exists(q)
        e = self.additive()
        while True:
            t = self.tok
            if t.kind == 'op' and t.value in ('=', '<>', '!=', '<', '>', '<=', '>=', '!<', '!>'):
                self.advance()
                op = {'!=': '<>', '!<': '>=', '!>': '<='}.get(t.value, t.value)
                if self.is_kw('ALL', 'ANY', 'SOME'):
                    raise SqlError(50000, 16, "ALL/ANY/SOME comparisons are not supported by this server.")
                e = Binary(op, e, self.additive())
                continue
            negated = False
            if self.is_kw('NOT') and self.is_kw('IN', 'LIKE', 'BETWEEN', tok=self.peek()):
                self.advance()
                negated = True
            if self.accept_kw('IS'):
                neg = bool(self.accept_kw('NOT'))
                self.expect_kw('NULL')
                e = IsNull(e, neg)
                continue
            if self.accept_kw('BETWEEN'):
                lo = self.additive()
                self.expect_kw('AND')
                hi = self.additive()
                e = Between(e, lo, hi, negated)
                continue
            if self.accept_kw('IN'):
                self.expect_op('(')
                if self.is_kw('SELECT', 'WITH'):
                    q = self.query()
                    self.expect_op(')')
                    e = InList(e, None, q, negated)
                else:
                    items = [self.expr()]
                    while self.accept_op(','):
                        items.append(self.expr())
                    self.expect_op(')')
                    e = InList(e, items, None, negated)
                continue
            if self.accept_kw('LIKE'):
                pat = self.additive()
                esc = None
                if self.accept_kw('ESCAPE'):
                    esc = self.additive()
                e = Like(e, pat, esc, negated)
                continue
            if negated:
                self.fail()
            return e

    def additive(self):
        e = self.multiplicative()
        while True:
            t = self.tok
            if t.kind == 'op' and t.value in ('+', '-', '&', '|', '^'):
                self.advance()
                e = Binary(t.value, e, self.multiplicative())
            else:
                return e

    def multiplicative(self):
        e = self.unary()
        while True:
            t = self.tok
            if t.kind == 'op' and t.value in ('*', '/', '%'):
                self.advance()
                e = Binary(t.value, e, self.unary())
            else:
                return e

    def unary(self):
        t = self.tok
        if t.kind == 'op' and t.value in ('-', '+', '~'):
            self.advance()
            inner = self.unary()
            if t.value == '-' and isinstance(inner, Lit) and inner.kind in ('int', 'dec', 'float', 'money'):
                return Lit(inner.kind, '-' + inner.value)
            if t.value == '+':
                return inner
            return Unary(t.value, inner)
        e = self.primary()
        if self.accept_kw('COLLATE'):
            self.ident_any()
        return e

    def primary(self):
        t = self.tok
        k = t.kind
        if k == 'num':
            self.advance()
            v = t.value
            if t.national:
                return Lit('money', v)
            if 'e' in v or 'E' in v:
                return Lit('float', v)
            if '.' in v:
                return Lit('dec', v)
            return Lit('int', v)
        if k == 'str':
            self.advance()
            if t.national:
                return Lit('nstr', t.value)
            # a literal without N is varchar in the database's code page
            return Lit('str', code_page_text(t.value))
        if k == 'bin':
            self.advance()
            h = t.value
            if len(h) % 2:
                h = '0' + h
            return Lit('bin', bytes.fromhex(h))
        if k == 'var':
            self.advance()
            return Var(t.value)
        if k == 'sysvar':
            self.advance()
            return SysVar(t.value)
        if k == 'op' and t.value == '(':
            self.advance()
            if self.is_kw('SELECT', 'WITH'):
                q = self.query()
                self.expect_op(')')
                return Subquery(q)
            e = self.expr()
            self.expect_op(')')
            return Paren(e)
        if k == 'op' and t.value == '{':
            return self.odbc_escape()
        if k in ('ident', 'qident'):
            if k == 'ident':
                u = t.upper
                if u == 'NULL':
                    self.advance()
                    return Lit('null', None)
                if u == 'CASE':
                    return self.case_expr()
                if u in ('CAST', 'TRY_CAST') and self.peek().kind == 'op' and self.peek().value == '(':
                    self.advance()
                    self.advance()
                    e = self.expr()
                    self.expect_kw('AS')
                    typ = self.data_type_cast()
                    self.expect_op(')')
                    return Cast(e, typ, None, u == 'TRY_CAST')
                if u in ('CONVERT', 'TRY_CONVERT') and self.peek().kind == 'op' and self.peek().value == '(':
                    self.advance()
                    self.advance()
                    typ = self.data_type_cast()
                    self.expect_op(',')
                    e = self.expr()
                    style = None
                    if self.accept_op(','):
                        style = self.expr()
                    self.expect_op(')')
                    return Cast(e, typ, style, u == 'TRY_CONVERT')
                if u in ('CURRENT_TIMESTAMP', 'CURRENT_USER', 'SESSION_USER', 'SYSTEM_USER', 'USER') and \
                        not (self.peek().kind == 'op' and self.peek().value == '('):
                    self.advance()
                    return Func(u if u != 'CURRENT_TIMESTAMP' else 'GETDATE', [])
                if u in RESERVED and u not in ('LEFT', 'RIGHT', 'NULLIF', 'COALESCE', 'IDENTITY', 'USER',
                                               'CURRENT_USER') and \
                        not (self.peek().kind == 'op' and self.peek().value == '('):
                    self.fail()
            parts = self.name_parts(allow_reserved=True)
            if self.is_op('('):
                self.advance()
                return self.func_call(parts)
            return Col(parts)
        self.fail()

    def data_type_cast(self):
        return self.data_type('cast')

    def func_call(self, parts):
        name = '.'.join(p.upper() for p in parts)
        f = Func(name, [])
        if self.accept_op(')'):
            pass
        elif self.is_op('*'):
            self.advance()
            f.star = True
            self.expect_op(')')
        else:
            if self.accept_kw('DISTINCT'):
                f.distinct = True
            else:
                self.accept_kw('ALL')
            if name in ('DATEADD', 'DATEDIFF', 'DATEPART', 'DATENAME', 'DATEDIFF_BIG', 'DATETRUNC'):
                unit = self.ident_any()
                f.args.append(Lit('datepart', unit.lower()))
                self.expect_op(',')
            f.args.append(self.expr())
            while self.accept_op(','):
                f.args.append(self.expr())
            self.expect_op(')')
        if self.is_kw('WITHIN'):
            raise SqlError(50000, 16, "WITHIN GROUP is not supported by this server.")
        if self.accept_kw('OVER'):
            self.expect_op('(')
            ov = Over([], [])
            if self.accept_kw('PARTITION'):
                self.expect_kw('BY')
                ov.partition.append(self.expr())
                while self.accept_op(','):
                    ov.partition.append(self.expr())
            if self.accept_kw('ORDER'):
                self.expect_kw('BY')
                ov.order = self.order_list()
            self.expect_op(')')
            f.over = ov
        return f

    def case_expr(self):
        self.advance()
        operand = None
        if not self.is_kw('WHEN'):
            operand = self.expr()
        whens = []
        while self.accept_kw('WHEN'):
            c = self.expr()
            self.expect_kw('THEN')
            whens.append((c, self.expr()))
        if not whens:
            self.fail()
        else_ = None
        if self.accept_kw('ELSE'):
            else_ = self.expr()
        self.expect_kw('END')
        return Case(operand, whens, else_)

    def odbc_escape(self):
        self.advance()
        kw = self.ident_any().lower()
        if kw == 'fn':
            e = self.expr()
            self.expect_op('}')
            return e
        if kw in ('d', 'ts', 't'):
            s = self.advance()
            if s.kind != 'str':
                self.fail(s)
            self.expect_op('}')
            typ = {'d': make_type('date'), 'ts': make_type('datetime'), 't': make_type('time')}[kw]
            return Cast(Lit('str', s.value), typ, None, False)
        self.fail()


def parse(text):
    return Parser(text).parse_batch()
