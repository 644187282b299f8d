#!/usr/bin/env python3
"""Marks [[nodiscard]] every function that returns a status, so that a
build with -Werror=unused-result fails where a caller drops one. Applied
to the whole tree but tests/ (the report functions of ZQErrCodes.h, whose
declarations it cannot read, carry the mark by hand). Each dropped status
is handled, or gets (void) and a comment why; fixtures check theirs with
ZQ_EXPECT_OK (tests/support/ZQTestSupport.h) or BENCH_OK (bench/BenchStatus.h).

A function returns a status when its return type is int and its body passes
one on or makes one: ZQ_CHECK, a ZQErrC_ code, an error_report / error_push
/ error_add_context call, or a return of another such function's result.
Its declarations in the headers (in its class, or at namespace scope for a
free function) and a source file's own helpers get the mark.
Idempotent: run it again after a merge brings new functions.

With folders named, only the declarations under them are marked (a layer
at a time: nodiscard.py LibCore/log LibCore/textstr ...); the functions are
found over the whole tree all the same.

  nodiscard.py [--dry-run] [folder ...]"""
import os, re, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zqnames import blank, closing

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))

# Functions that return an int which is no status although it looks like one
# (the severity a report was shown at, a count of handled reports).
NOT_STATUS = {'error_show', 'error_severity', 'error_pending_severity', 'show_failure', 'zq_show_failure',
              'main', 'exec', 'qInitResources', 'qCleanupResources', 'error_register_code', 'add_code',
              'code_count', 'top_severity', 'top_code', 'current_code', 'error_current_code', 'pending_count'}
MARKERS = re.compile(r'\bZQ_CHECK\s*\(|\bZQErrC_\w+|\berror_(report_\w+|push_report|add_context|rethrow)\s*\(|'
                     r'\bZQ_CATCH_RETHROW\b|\bzq_with_context\s*\(|\bcaught_status\s*\(')
DECL = re.compile(r'(?m)^(?P<lead>[ \t]*(?:template\s*<[^>]*>\s*)?)(?P<spec>(?:(?:static|virtual|inline|constexpr|'
                  r'friend|explicit)\s+)*)int\s+(?P<qual>(?:\w+::)*)(?P<name>[A-Za-z_]\w*)\s*\(')
TAIL = re.compile(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:=\s*0\s*)?(?P<end>[;{]|:)')


def functions(code):
    """(start of the declaration, class or None, name, body span or None) of
    each int function declared or defined in the code."""
    # The classes around each position.
    scopes = []  # (open, close, class name)
    for m in re.finditer(r'\b(class|struct)\s+(?:\[\[\w+\]\]\s*)?(\w+)(?:\s+final)?\s*(?::[^;{]*)?\{', code):
        open_i = m.end() - 1
        close_i = closing(code, open_i)
        if close_i > 0:
            scopes.append((open_i, close_i, m.group(2)))
    found = []
    for m in DECL.finditer(code):
        open_i = m.end() - 1
        close_i = closing(code, open_i)
        if close_i < 0:
            continue
        t = TAIL.match(code, close_i + 1)
        if not t:
            continue
        cls = None
        inner = [s for s in scopes if s[0] < m.start() < s[1]]
        if inner:
            cls = max(inner)[2]
        if m.group('qual'):
            cls = m.group('qual').rstrip(':').split('::')[-1]
        body = None
        if t.group('end') in '{:':
            b = code.find('{', t.start('end'))
            e = closing(code, b) if b >= 0 else -1
            if e > 0:
                body = (b, e)
        found.append((m.start('spec'), cls, m.group('name'), body, bool(m.group('qual'))))
    return found


def main():
    dry = '--dry-run' in sys.argv
    under = tuple(a.rstrip('/') + '/' for a in sys.argv[1:] if not a.startswith('--'))
    files = subprocess.check_output(['git', 'ls-files', '-co', '--exclude-standard'], cwd=root, text=True).split('\n')
    files = [f for f in files if f.endswith(('.h', '.cpp')) and not f.startswith('build')
             and os.path.isfile(os.path.join(root, f))]
    texts, codes, funcs = {}, {}, {}
    for rel in files:
        with open(os.path.join(root, rel), encoding='utf-8', errors='surrogateescape') as h:
            texts[rel] = h.read()
        codes[rel] = blank(texts[rel])
        funcs[rel] = functions(codes[rel])
    status_members, status_free = set(), set()
    # Until nothing more is found: a function returning another's status is one.
    for _ in range(4):
        names = {n for _, n in status_members} | status_free
        passes = re.compile(r'\breturn\s+(?:[\w:]+(?:\.|->|::))*(' + '|'.join(sorted(names) or ['$^']) + r')\s*\(')
        grew = False
        for rel in files:
            code = codes[rel]
            for start, cls, name, body, qual in funcs[rel]:
                if not body or name in NOT_STATUS:
                    continue
                # A function that can only answer ZQErrC_ok needs no checking.
                text = re.sub(r'\bZQErrC_ok\b', '', code[body[0]:body[1]])
                if not (MARKERS.search(text) or passes.search(text)):
                    continue
                key = (cls, name)
                if cls:
                    if key not in status_members:
                        status_members.add(key)
                        grew = True
                elif name not in status_free:
                    status_free.add(name)
                    grew = True
        if not grew:
            break
    marked = 0
    for rel in files:
        if under and not rel.startswith(under):
            continue
        text, code = texts[rel], codes[rel]
        starts = []
        for start, cls, name, body, qual in funcs[rel]:
            if qual:
                continue  # a definition out of its class: the declaration carries the mark
            if (cls and (cls, name) in status_members) or (not cls and name in status_free):
                if 'friend' in code[start:start + 40]:
                    continue
                if re.search(r'\[\[nodiscard\]\]\s*$', code[max(0, start - 40):start]):
                    continue
                starts.append(start)
        if not starts:
            continue
        marked += len(starts)
        if dry:
            for s in starts:
                print('%s:%d' % (rel, text.count('\n', 0, s) + 1))
            continue
        for s in sorted(starts, reverse=True):
            text = text[:s] + '[[nodiscard]] ' + text[s:]
        with open(os.path.join(root, rel), 'w', encoding='utf-8', errors='surrogateescape') as h:
            h.write(text)
    print('nodiscard: %d declarations marked (%d member and %d free status functions)' %
          (marked, len(status_members), len(status_free)))


if __name__ == '__main__':
    main()
