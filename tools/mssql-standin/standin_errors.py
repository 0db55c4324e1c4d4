"""The one exception type that carries a SQL Server error to the client."""

# Errors after which SQL Server abandons the rest of the batch (compile and conversion errors);
# every other error only ends the statement that raised it.
BATCH_ABORTING = frozenset((102, 105, 156, 170, 207, 208, 209, 4104, 137, 245, 241, 242, 8114, 8115,
                            8169, 529, 243, 2715, 1033, 1038, 319, 911, 4060, 111, 128, 134, 8101))


class SqlError(Exception):
    def __init__(self, number, klass, message, state=1, line=1):
        Exception.__init__(self, message)
        self.number = number
        self.klass = klass
        self.message = message
        self.state = state
        self.line = line

    @property
    def aborts_batch(self):
        return self.number in BATCH_ABORTING


def syntax_error(near):
    return SqlError(102, 15, "Incorrect syntax near '%s'." % (near or ''))


def keyword_syntax_error(kw):
    # the keyword is quoted as the batch wrote it
    return SqlError(156, 15, "Incorrect syntax near the keyword '%s'." % kw)
