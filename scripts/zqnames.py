"""Finds the places where the source writes a value of one of the tree's small
vocabularies (the severities of a status, the entry kinds) as a bare literal,
and gives the name that says the same. Shared by scripts/names.py, which
rewrites them, and scripts/check-tree.py, which fails on any left.

A literal counts where its meaning is plain from the code around it:
  - an argument in a severity or kind position of a known function, or of a
    function whose parameter there is named for the vocabulary
    (int severity, int quitLevel, char kind ...);
  - the right side of a comparison with the result of a function that gives
    such a value (error_show(...) >= 2, e->kind_letter() == 'T');
  - a comparison with, or an assignment to, a variable that holds one (one
    set from such a function, or named for the vocabulary);
  - a case label of a switch over such a value;
  - what a function that gives such a value returns.
Comments, strings and the tables that define the names are left alone.
"""
import re

# Files that define the names, and the test of the numeric convention itself.
TABLES = {
    'LibCore/log/ZQErrCodes.h',
    'LibCore/log/ZQError.cpp',
    'LibZuvor/zuvor/ZQDEntryKind.h',
    'tests/LibCore/log/tst_error.cpp',
}

IDENT = re.compile(r'[A-Za-z_]\w*')


def blank(text):
    """The text with comments and the insides of string literals turned to
    blanks (same length, line ends kept); char literals stay."""
    out = list(text)
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and i + 1 < n and text[i + 1] == '/':
            j = text.find('\n', i)
            j = n if j < 0 else j
            for k in range(i, j):
                out[k] = ' '
            i = j
        elif c == '/' and i + 1 < n and text[i + 1] == '*':
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if out[k] != '\n':
                    out[k] = ' '
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(')' + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            for k in range(i + 1, end):
                if out[k] != '\n':
                    out[k] = ' '
            i = end
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            for k in range(i + 1, min(j, n)):
                out[k] = ' '
            i = j + 1
        elif c == "'":
            # A char literal (kept), or a digit separator.
            if i > 0 and text[i - 1].isalnum() and not re.match(r"[uUL8]", text[i - 1]):
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            i = j + 1
        else:
            i += 1
    return ''.join(out)


PAIRS = {'(': ')', '[': ']', '{': '}'}
CHAR = re.compile(r"'(\\.|[^'\\\n])*'")


def closing(code, start):
    """Index of the bracket closing the one at start, or -1."""
    stack = []
    i, n = start, len(code)
    while i < n:
        c = code[i]
        if c in PAIRS:
            stack.append(PAIRS[c])
        elif c in ')]}':
            if not stack or stack.pop() != c:
                return -1
            if not stack:
                return i
        elif c == "'":
            m = CHAR.match(code, i)
            if m:
                i = m.end()
                continue
        i += 1
    return -1


def args_of(code, open_i, close_i):
    """(start, end) of each top-level argument between the brackets."""
    spans, depth, start = [], 0, open_i + 1
    i = open_i + 1
    while i < close_i:
        c = code[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif c == "'":
            m = CHAR.match(code, i)
            if m:
                i = m.end()
                continue
        elif c == ',' and depth == 0:
            spans.append((start, i))
            start = i + 1
        i += 1
    if code[open_i + 1:close_i].strip():
        spans.append((start, close_i))
    return spans


class Vocab:
    def __init__(self, name, literal, names, results, args, param, members=(), returns=(), folders=(), fields=()):
        self.name = name
        self.fields = [re.compile(f) for f in fields]  # data members that hold a value
        self.folders = tuple(folders)        # where the vocabulary is spoken (all: empty)
        self.literal = re.compile(literal)   # the whole of a bare value
        self.names = names                   # literal text -> name
        self.results = set(results)          # functions that give a value
        self.args = dict(args)               # function -> argument positions
        self.param = re.compile(param)       # parameter and variable names
        self.members = set(members)          # results reached only as .f() / ->f()
        self.returns = set(returns)          # functions whose returned literals count


SEVERITY = Vocab(
    'severity', r'^[0-4]$',
    {'0': 'ZQSevOutcome', '1': 'ZQSevUser', '2': 'ZQSevSerious', '3': 'ZQSevInternal', '4': 'ZQSevFatal'},
    results=['error_show', 'error_severity', 'error_pending_severity', 'top_severity', 'severity',
             'show_failure', 'zq_show_failure', 'show_status_failure'],
    args={'error_show': [1], 'error_push_report': [1], 'fill_details': [2], 'set_severity': [0],
          'set_stream': [1], 'report_at': [0], 'make_private_dir': [1], 'show_error': [1]},
    param=r'^(m_)?(severity|quitLevel|sev|\w*Severity|\w*QuitLevel)$',
    members=['severity'])

KINDS = {
    'O': 'ZQKindObject', 'T': 'ZQKindTask', 'A': 'ZQKindEvent', 'J': 'ZQKindJournal', 'P': 'ZQKindPerson',
    'D': 'ZQKindAddress', 'L': 'ZQKindPlace', 'M': 'ZQKindMeasurement', 'R': 'ZQKindRecord',
    'N': 'ZQKindTransaction',
}
KIND = Vocab(
    'kind', r"^'[A-Z]'$", {"'%s'" % k: v for k, v in KINDS.items()},
    results=['kind_letter', 'get_entry_type', 'calc_entry_type', 'kind_from_name', 'entry_type'],
    args={'set_entry_type': [0], 'kinds_are': [0], 'kind_name': [0], 'set_kind_letter': [0]},
    param=r'^(kind|letter|kindLetter|kind_letter|entryKind|m_entryType|\w*EntryKind)$',
    members=['entry_type'],
    fields=[r'(?<=\.|>)kind\b', r'\bm_entryType\.(?:orig|calc)\b', r'\bm_entryType(?=\()'],
    returns=['kind_letter', 'calc_entry_type', 'kind_from_name'],
    folders=['AppVEDariruZozod/', 'LibZuvor/', 'tests/AppVEDariruZozod/', 'tests/LibZuvor/', 'tests/support/',
             'bench/', 'fuzz/'])

VOCABS = [SEVERITY, KIND]

# Variables that hold a status or a result, though once set from a value.
NOT_A_VALUE = re.compile(r'(?i)status|result|^rc$|^ret|^r$|^s$')

COMPARE = r'(==|!=|>=|<=|(?<![->])>(?![>=])|(?<!<)<(?![<=]))'


def collect_positions(code, vocab, positions):
    """Adds the argument positions whose parameter a declaration in the
    (blanked) code names for the vocabulary."""
    for m in re.finditer(r'\b([A-Za-z_]\w*)\s*\(', code):
        open_i = m.end() - 1
        close_i = closing(code, open_i)
        if close_i < 0:
            continue
        for k, (s, e) in enumerate(args_of(code, open_i, close_i)):
            decl = PARAM.match(code[s:e])
            if decl and vocab.param.match(decl.group(1)):
                positions.setdefault(m.group(1), [])
                if k not in positions[m.group(1)]:
                    positions[m.group(1)].append(k)
    return positions


def declared(code):
    """Names of the functions the code declares (a parameter list of typed names)."""
    names = set()
    for m in re.finditer(r'[\w>&*]\s+[&*]?([A-Za-z_]\w*)\s*\(', code):
        close_i = closing(code, m.end() - 1)
        if close_i < 0:
            continue
        spans = args_of(code, m.end() - 1, close_i)
        if spans and all(TYPED.match(code[a:b]) for a, b in spans) and re.match(r'\s*(const\s*)?[{;:o]', code[close_i + 1:]):
            names.add(m.group(1))
    return names


TYPED = re.compile(r'\s*(?:const\s+)?[\w:<>,]+(?:\s*[*&]+\s*|\s+)[A-Za-z_]\w*\s*(?:=.*)?$', re.S)
PARAM = re.compile(r'\s*(?:const\s+)?(?:int|char)\s+([A-Za-z_]\w*)\s*(=\s*(.*))?$', re.S)


def find(text, vocab, code=None, positions=None):
    """(start, end, literal, name) of each bare value of the vocabulary."""
    code = blank(text) if code is None else code
    hits = {}

    def take(s, e):
        while s < e and code[s].isspace():
            s += 1
        while e > s and code[e - 1].isspace():
            e -= 1
        lit = code[s:e]
        if vocab.literal.match(lit) and lit in vocab.names:
            hits[s] = (s, e, lit, vocab.names[lit])

    def literal_after(i):
        m = re.match(r'\s*' + COMPARE + r'\s*', code[i:])
        if not m:
            return
        s = i + m.end()
        m2 = re.match(r"('(\\.|[^'\\\n])'|\d+)(?![\w.'])", code[s:])
        if m2:
            take(s, s + len(m2.group(1)))

    positions = vocab.args if positions is None else positions

    # Defaults of parameters named for the vocabulary.
    for m in re.finditer(r'\(', code):
        close_i = closing(code, m.start())
        if close_i < 0:
            continue
        for s, e in args_of(code, m.start(), close_i):
            decl = PARAM.match(code[s:e])
            if decl and decl.group(2) and vocab.param.match(decl.group(1)):
                take(s + decl.start(3), e)

    variables = set()
    results_re = r'(?:' + '|'.join(sorted(vocab.results)) + r')'
    for m in re.finditer(r'\b([A-Za-z_]\w*)\s*=(?!=)\s*(?:[\w:]+(?:\.|->))*\s*' + results_re + r'\s*\(', code):
        if not NOT_A_VALUE.search(m.group(1)):
            variables.add(m.group(1))
    for m in re.finditer(r'\b(?:int|char|auto)\s+([A-Za-z_]\w*)\s*(?:[=({;,)]|$)', code):
        if vocab.param.match(m.group(1)):
            variables.add(m.group(1))
    for m in re.finditer(r'\bQFETCH\(\s*(?:int|char)\s*,\s*(\w+)\s*\)', code):
        if vocab.param.match(m.group(1)):
            variables.add(m.group(1))
    for m in re.finditer(r'\b(m_\w+|[A-Za-z_]\w*)\s*[;=]', code):
        if vocab.param.match(m.group(1)) and m.group(1).startswith('m_'):
            variables.add(m.group(1))

    def literals_in(body, lead, tail):
        # The literal after each lead (case, return) in the braced body.
        end = closing(code, body)
        for c in re.finditer(lead, code[body:end]):
            s = body + c.end()
            lit = re.match(r"('(\\.|[^'\\\n])'|\d+)" + tail, code[s:])
            if lit:
                take(s, s + len(lit.group(1)))

    def cases(body):
        literals_in(body, r'\bcase\s+', r'\s*:')

    # Calls: arguments in a vocabulary position, and compared results.
    for m in re.finditer(r'(\.|->|::)?\s*\b([A-Za-z_]\w*)\s*\(', code):
        name = m.group(2)
        if name in ('if', 'while', 'for', 'switch', 'return', 'sizeof'):
            continue
        open_i = m.end() - 1
        close_i = closing(code, open_i)
        if close_i < 0:
            continue
        # A variable made by a constructor: ZQErrorQt dialog(report, 3).
        ctor = re.search(r'\b([A-Z]\w*)\s+$', code[max(0, m.start(2) - 80):m.start(2)])
        if ctor and not m.group(1) and ctor.group(1) in positions:
            name = ctor.group(1)
        if name in positions:
            spans = args_of(code, open_i, close_i)
            for k in positions[name]:
                if k < len(spans):
                    take(*spans[k])
        if name in vocab.results and (name not in vocab.members or m.group(1) in ('.', '->')) or \
                (name in vocab.members and m.group(1) in ('.', '->')):
            literal_after(close_i + 1)
            # A switch over the result.
            before = code[max(0, m.start(2) - 80):m.start(2)]
            sw = re.search(r'\bswitch\s*\(\s*(?:[\w:]+(?:\.|->))*\s*$', before)
            if sw and re.match(r'\s*\)\s*\{', code[close_i + 1:]):
                body = code.index('{', close_i)
                cases(body)
    for f in vocab.fields:
        for m in re.finditer(r'\b([A-Za-z_]\w*)\s*=(?!=)\s*(?:[\w:]+(?:\.|->))*' + f.pattern + r'\s*;', code):
            if not NOT_A_VALUE.search(m.group(1)):
                variables.add(m.group(1))

    # Variables: compared, assigned, switched over.
    patterns = [r'(?<![\w.>])' + re.escape(v) + r'\b' for v in sorted(variables)] + [f.pattern for f in vocab.fields]
    for v in patterns:
        for m in re.finditer(v, code):
            after = m.end()
            literal_after(after)
            a = re.match(r'\s*(?:=(?!=)|\()\s*', code[after:])
            if a:
                s = after + a.end()
                lit = re.match(r"('(\\.|[^'\\\n])'|\d+)\s*[;,)]", code[s:])
                if lit:
                    take(s, s + len(lit.group(1)))
            if re.search(r'\bswitch\s*\(\s*(?:[\w:]+(?:\.|->))*$', code[max(0, m.start() - 60):m.start()]) and \
                    re.match(r'\s*\)\s*\{', code[after:]):
                cases(code.index('{', after))
        # A literal on the left of the comparison.
        for m in re.finditer(r"('(\\.|[^'\\\n])'|(?<![\w.])\d+)\s*(==|!=)\s*" + v, code):
            take(m.start(1), m.end(1))

    # What a function of the vocabulary returns.
    for m in re.finditer(r'\b(' + '|'.join(sorted(vocab.returns or ['$^'])) + r')\s*\(', code):
        close_i = closing(code, m.end() - 1)
        if close_i < 0:
            continue
        b = re.match(r'[^;{}]*?\{', code[close_i + 1:])
        if not b or '=' in b.group(0):
            continue
        literals_in(close_i + b.end(), r'\breturn\s+', r'\s*;')
    return sorted(hits.values())


def applies(rel, vocab):
    return rel.endswith(('.h', '.cpp', '.hpp', '.cc')) and rel not in TABLES and not rel.startswith('build') and \
        (not vocab.folders or rel.startswith(vocab.folders))


def worth_reading(vocab, code, positions):
    """Whether the code can hold a bare value at all: a literal of the
    vocabulary and a name that gives it its meaning."""
    if not re.search(r"'[A-Z]'" if vocab.name == 'kind' else r'(?<![\w.])[0-4](?![\w.])', code):
        return False
    words = set(IDENT.findall(code))
    return bool(words & (vocab.results | set(positions) | vocab.members) or
                any(vocab.param.match(w) for w in words) or any(f.search(code) for f in vocab.fields))


def scan(root, files, vocabs=None):
    """{vocab name: [(file, line, literal, name, start, end)]} over the files
    (paths from root); argument positions are gathered over all of them first."""
    import os
    texts = {}
    for rel in files:
        if rel.endswith(('.h', '.cpp', '.hpp', '.cc')) and not rel.startswith('build'):
            with open(os.path.join(root, rel), encoding='utf-8', errors='surrogateescape') as h:
                texts[rel] = h.read()
    codes = {rel: blank(t) for rel, t in texts.items()}
    found = {}
    for vocab in vocabs or VOCABS:
        positions = {f: list(p) for f, p in vocab.args.items()}
        # A header's declarations count everywhere; a source file's own
        # helpers only there (test files reuse short names like add).
        for rel, code in codes.items():
            if (applies(rel, vocab) or rel in TABLES) and not rel.endswith(('.cpp', '.cc')):
                collect_positions(code, vocab, positions)
        hits = []
        for rel in sorted(texts):
            if not applies(rel, vocab):
                continue
            if not worth_reading(vocab, codes[rel], positions):
                continue
            here = positions
            if rel.endswith(('.cpp', '.cc')):
                # A helper of the file's own hides a header's function of its name.
                own = declared(codes[rel])
                here = collect_positions(codes[rel], vocab,
                                         {f: list(p) for f, p in positions.items() if f not in own or f in vocab.args})
            for s, e, lit, name in find(texts[rel], vocab, codes[rel], here):
                hits.append((rel, texts[rel].count('\n', 0, s) + 1, lit, name, s, e))
        found[vocab.name] = hits
    return texts, found
