#!/usr/bin/env python3
"""Checks the tree against its targets, as CMake wrote them at configure time
(zq_write_target_map):

  check-tree.py boundaries <map> <root>
      every quoted include of a file that a target builds names a file of a
      target in that target's link closure (what it links, and what those
      give their users), written from the tree's root; a library links only
      libraries defined before it (the layers, lowest first). Headers that no
      target builds (test helpers) are checked in each includer's place.
  check-tree.py layout <map> <root> <readme>
      the layout table of the readme names every library folder and every
      target (and each folder named exists).
  check-tree.py names <root>
      no severity of a status and no entry kind written as its bare value
      where the code around it makes the meaning plain (error_show(s, 2),
      e->kind_letter() == 'T'); scripts/names.py writes the names, and
      scripts/zqnames.py says which places count.
  check-tree.py flags <root>
      no call passes bare true / false where a function of scripts/flags.py
      takes named flags (text_trim(s, true, false, true, true)); flags.py
      writes the names.
  check-tree.py nodiscard <root>
      every function outside tests/, bench/ and fuzz/ that returns a status
      carries [[nodiscard]]; scripts/nodiscard.py writes the marks.
  check-tree.py docs <root> <document>...
      every file and folder a document names (a relative link, a path in
      backticks or in an indented command) is in the tree.
  check-tree.py self-test
      runs the checks on small trees made for the purpose, with a fault of
      each kind, and fails unless each fault is found.
"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zqnames
import flags

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)
LINE_COMMENT = re.compile(r'//[^\n]*')


class Target:
    def __init__(self, name, kind, links, ilinks, dirs, sources):
        self.name, self.kind = name, kind
        self.links, self.ilinks = links, ilinks
        self.dirs, self.sources = dirs, sources


def split(field):
    return [x for x in field.split(';') if x]


def read_map(path):
    layers, targets = [], {}
    with open(path, encoding='utf-8') as h:
        for line in h:
            line = line.rstrip('\n')
            if not line or line.startswith('#'):
                continue
            cols = line.split('\t')
            if cols[0] == 'layers':
                layers = split(cols[1]) if len(cols) > 1 else []
                continue
            cols += [''] * (6 - len(cols))
            targets[cols[0]] = Target(cols[0], cols[1], split(cols[2]), split(cols[3]), split(cols[4]),
                                      split(cols[5]))
    return layers, targets


def usable(targets, name):
    """The targets whose headers a target may include: itself, what it links
    and, of each of those, what that target gives its users."""
    def given(t, seen):
        if t in seen or t not in targets:
            return
        seen.add(t)
        for link in targets[t].ilinks:
            # A static library's private links reach its users for linking only.
            if not link.startswith('$<LINK_ONLY:'):
                given(link, seen)
    seen = set()
    for link in targets[name].links + targets[name].ilinks:
        if not link.startswith('$<LINK_ONLY:'):
            given(link, seen)
    seen.add(name)
    return seen


def strip_comments(text):
    return LINE_COMMENT.sub('', BLOCK_COMMENT.sub('', text))


class Tree:
    def __init__(self, root):
        self.root = root
        self.cache = {}

    def includes(self, rel):
        """(line, written, resolved) for each quoted include of the file; resolved
        is the tree file it names from the root, or None (a generated header)."""
        if rel in self.cache:
            return self.cache[rel]
        found = []
        path = os.path.join(self.root, rel)
        try:
            with open(path, encoding='utf-8', errors='replace') as h:
                text = h.read()
        except OSError:
            text = ''
        text = strip_comments(text)
        for m in INCLUDE.finditer(text):
            written = m.group(1)
            line = text.count('\n', 0, m.start()) + 1
            if os.path.isfile(os.path.join(self.root, written)):
                found.append((line, written, os.path.normpath(written)))
                continue
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), written))
            if os.path.isfile(os.path.join(self.root, beside)):
                found.append((line, written, beside))  # a relative include: reported
            else:
                found.append((line, written, None))
        self.cache[rel] = found
        return found


def check_boundaries(map_path, root):
    layers, targets = read_map(map_path)
    faults = []
    rank = {name: i for i, name in enumerate(layers)}
    for name in layers:
        if name not in targets:
            continue
        for link in targets[name].links + targets[name].ilinks:
            if link in rank and rank[link] >= rank[name]:
                faults.append('CMakeLists.txt: %s links %s, which is not a lower layer' % (name, link))
    owners = {}
    for t in targets.values():
        for s in t.sources:
            owners.setdefault(s, set()).add(t.name)
    # A file under a library's folders belongs to it even when no source list
    # names it (a header its own sources never include).
    lib_dirs = [(d.rstrip('/') + '/', t.name) for t in targets.values() for d in t.dirs]
    def owners_of(rel):
        found = set(owners.get(rel, ()))
        for d, name in lib_dirs:
            if rel.startswith(d):
                found.add(name)
        return found

    tree = Tree(root)
    closure = {name: usable(targets, name) for name in targets}
    reported = set()

    def visit(rel, target, seen, via):
        # Every header a target's source reads, through any number of
        # headers, must be of a target it may use: a header that shows a
        # dependency needs the link public.
        for line, written, resolved in tree.includes(rel):
            if resolved is None:
                continue
            where = '%s:%d' % (rel, line)
            if resolved != written and (where, 'root') not in reported:
                reported.add((where, 'root'))
                faults.append('%s: "%s" is not written from the tree root ("%s")' % (where, written, resolved))
            inc_owners = owners_of(resolved)
            if inc_owners and not inc_owners & closure[target]:
                if (where, resolved) in reported:
                    continue
                reported.add((where, resolved))
                up = [o for o in inc_owners if o in rank and target in rank and rank[o] > rank[target]]
                kind = 'a lower layer reaching up to' if up else 'outside its link closure:'
                faults.append('%s: %s includes %s, %s %s%s' %
                              (where, target, resolved, kind, ', '.join(sorted(inc_owners)),
                               (' (through %s)' % via) if via else ''))
                continue  # what that file reads is its own target's affair
            if resolved not in seen:
                seen.add(resolved)
                visit(resolved, target, seen, via or rel)

    files = set(owners) | {os.path.relpath(os.path.join(dp, f), root)
                           for d, _ in lib_dirs
                           for dp, _, fs in os.walk(os.path.join(root, d)) for f in fs}
    visited = {}
    for rel in sorted(files):
        if not rel.endswith(('.h', '.cpp')):
            continue
        for target in sorted(owners_of(rel)):
            # A helper library's headers count where they are included.
            if rel.endswith('.h') and not targets[target].dirs:
                continue
            seen = visited.setdefault(target, set())
            seen.add(rel)
            visit(rel, target, seen, None)
    return faults


def table_rows(readme):
    """The cells of the readme's layout table: the rows after a header whose
    first cell is "Folder", up to the first line that is not a row."""
    rows, inside = [], False
    with open(readme, encoding='utf-8') as h:
        for line in h:
            line = line.strip()
            if line.startswith('| Folder'):
                inside = True
                continue
            if inside:
                if not line.startswith('|'):
                    break
                if set(line) <= set('|-: '):
                    continue
                rows.append([c.strip() for c in line.strip('|').split('|')])
    return rows


# A newcomer reads the readme whole: what does not fit goes to bench/README.md
# or the manual.
README_MAX_LINES = 149


def check_layout(map_path, root, readme):
    layers, targets = read_map(map_path)
    rows = table_rows(readme)
    faults = []
    with open(readme, encoding='utf-8') as h:
        lines = sum(1 for _ in h)
    if lines > README_MAX_LINES:
        faults.append('%s: %d lines, more than %d' % (readme, lines, README_MAX_LINES))
    if not rows:
        return ['%s: no layout table (a header row starting "| Folder")' % readme]
    folders, names = set(), set()
    for row in rows:
        for f in re.findall(r'`([^`]+)`', row[0]):
            folders.add(f.rstrip('/'))
        if len(row) > 1:
            names.update(n for n in re.findall(r'`([^`]+)`', row[1]) if re.match(r'^[A-Za-z_]\w*$', n))
    for f in sorted(folders):
        if not os.path.isdir(os.path.join(root, f)):
            faults.append('%s: the layout table names %s, which is no folder of the tree' % (readme, f))
    for t in targets.values():
        for d in t.dirs:
            if d.rstrip('/') not in folders:
                faults.append('%s: the layout table leaves out %s (of %s)' % (readme, d, t.name))
    # Every library and program the tree builds, the tests' own programs
    # (named by their folders) aside.
    for name, t in sorted(targets.items()):
        if t.kind == 'EXECUTABLE' and any(s.startswith('tests/') for s in t.sources) and '_tst_' in name:
            continue
        if t.kind == 'EXECUTABLE' and name.startswith(('bench_', 'fuzz_')):
            continue
        if name not in names:
            faults.append('%s: the layout table leaves out the target %s' % (readme, name))
    # The folders of the tree's top that hold code.
    for top in sorted(os.listdir(root)):
        if top.startswith('.') or not os.path.isdir(os.path.join(root, top)) or top.startswith('build'):
            continue
        if not any(f == top or f.startswith(top + '/') for f in folders):
            faults.append('%s: the layout table leaves out the folder %s' % (readme, top))
    for name in sorted(names):
        if name not in targets and not re.match(r'^(bench_|fuzz_|tst_)', name):
            faults.append('%s: the layout table names the target %s, which the build does not have' %
                          (readme, name))
    return faults


# A path as documents write it: words joined by "/", or a file name with an
# extension that the tree uses.
DOC_PATH = re.compile(r'^(?:[\w.+-]+/)+[\w.+-]*$|^[\w+-][\w.+-]*\.(?:md|h|cpp|ui|py|sh|txt|html|png|cmake|qrc|supp)$')
DOC_LINK = re.compile(r'\]\(([^)\s]+)\)')
DOC_CODE = re.compile(r'`([^`]+)`')


def doc_names(text):
    """The paths a markdown document names: relative links, and words of its
    inline code and indented commands that read as paths."""
    names = []
    for n, line in enumerate(text.splitlines(), 1):
        for link in DOC_LINK.findall(line):
            if not re.match(r'^[a-z]+:', link) and not link.startswith('#'):
                names.append((n, link.split('#')[0]))
        spans = DOC_CODE.findall(line)
        if line.startswith('    ') and not line.lstrip().startswith(('-', '|', '*')):
            spans.append(line)
        for span in spans:
            for word in span.split():
                word = word.strip('",;:()')
                # Placeholders, build output, the user's own folders and URLs are not the tree's.
                # (the build's screens/ and the tree checks' own test names too).
                if re.search(r'[<>*$~\[\]{}]|\.\.\.|://', word) or word.startswith(('build', '/', '-', '.')):
                    continue
                if word.startswith(('screens/', 'tree/')) or re.match(r'^[\w.-]+/$', word):
                    continue
                if DOC_PATH.match(word) and not re.match(r'^\d', word):
                    names.append((n, word))
    return names


def check_docs(root, docs):
    files = subprocess.run(['git', 'ls-files'], cwd=root, capture_output=True, text=True).stdout.split()
    if not files:
        files = [os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs]
    known = set(files)
    for f in files:
        parts = f.split('/')
        known.update('/'.join(parts[:i]) for i in range(1, len(parts)))
    faults = []
    for doc in docs:
        doc = os.path.join(root, doc)
        here = os.path.relpath(os.path.dirname(os.path.abspath(doc)), os.path.abspath(root))
        with open(doc, encoding='utf-8') as h:
            text = h.read()
        for n, name in doc_names(text):
            bare = name.rstrip('/')
            beside = os.path.normpath(os.path.join(here, bare))
            # Written from the root, from the document's folder, or as the
            # tail of a path inside a folder the text names around it.
            if bare in known or beside in known or any(k.endswith('/' + bare) for k in known):
                continue
            faults.append('%s:%d: names %s, which is not in the tree' % (os.path.relpath(doc, root), n, name))
    return faults


def source_files(root):
    found = []
    for dp, dirs, fs in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(('.', 'build'))]
        for f in fs:
            if f.endswith(('.h', '.cpp')):
                found.append(os.path.relpath(os.path.join(dp, f), root))
    return sorted(found)


def check_names(root):
    _, found = zqnames.scan(root, source_files(root))
    faults = []
    for vocab in zqnames.VOCABS:
        for rel, line, lit, name, _, _ in found[vocab.name]:
            faults.append('%s:%d: the %s %s written bare; its name is %s (scripts/names.py writes it)' %
                          (rel, line, vocab.name, lit, name))
    return faults


def check_flags(root):
    found, faults = flags.scan(source_files(root), flags.TABLE, root)
    for rel, (text, edits) in sorted(found.items()):
        for ed in sorted(edits):
            faults.append('%s: bare bools where the function takes named flags (scripts/flags.py names them)' %
                          ed[3])
    return faults


def check_nodiscard(root):
    layers = sorted(d for d in os.listdir(root) if d.startswith(('Lib', 'App')) and os.path.isdir(os.path.join(root, d)))
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'nodiscard.py')
    out = subprocess.run([sys.executable, script, '--dry-run'] + layers, cwd=root, capture_output=True, text=True,
                         check=True).stdout
    return ['%s: a status function without [[nodiscard]] (scripts/nodiscard.py marks it)' % line
            for line in out.splitlines() if re.match(r'^\S+:\d+$', line)]


def self_test():
    """Small trees with one fault each: the checks must find exactly it."""
    ok = True

    def write(root, rel, text):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as h:
            h.write(text)

    def tree(d, extra):
        write(d, 'Low/a/Low.h', '#pragma once\n#include "Mid/b/Mid.h" // was here\n' if 'up' in extra
              else '#pragma once\n')
        write(d, 'Low/a/Low.cpp', '#include "Low/a/Low.h"\n/* #include "Top/c/Top.h" */\n')
        write(d, 'Mid/b/Mid.h', '#pragma once\n#include "Low/a/Low.h"\n')
        write(d, 'Mid/b/Mid.cpp', '#include "Mid/b/Mid.h"\n' + ('#include "Top.h"\n' if 'relative' in extra else ''))
        write(d, 'Mid/b/Top.h', '#pragma once\n')
        write(d, 'Top/c/Top.cpp', '#include "Mid/b/Mid.h"\n#include "ui_Top.h"\n' +
              ('#include "helpers/Helper.h"\n' if 'helper' in extra else ''))
        write(d, 'helpers/Helper.h', '#include "Other/d/Other.h"\n')
        write(d, 'Other/d/Other.h', '#pragma once\n')
        write(d, 'README.md', '| Folder | Target |\n|---|---|\n| `Low/a` | `ZLow` |\n| `Mid/b` | `ZMid` |\n'
              '| `Top/c` | `ZTop` |\n| `Other/d` | `ZOther` |\n' +
              ('' if 'missing' in extra else '| `helpers/` | header helpers |\n') +
              ('\n' * README_MAX_LINES if 'long' in extra else ''))
        top_links = 'ZMid;ZOther' if 'private' in extra else 'ZMid'
        mid_ilinks = '' if 'private' in extra else 'ZLow'
        write(d, 'map.txt', 'layers\tZLow;ZOther;ZMid;ZTop\n' +
              'ZLow\tSHARED_LIBRARY\t%s\t\tLow/a\tLow/a/Low.h;Low/a/Low.cpp\n' % ('ZMid' if 'order' in extra else '') +
              'ZOther\tSHARED_LIBRARY\t\t\tOther/d\tOther/d/Other.h\n'
              'ZMid\tSHARED_LIBRARY\tZLow\t%s\tMid/b\tMid/b/Mid.h;Mid/b/Mid.cpp;Mid/b/Top.h\n'
              'ZTop\tSHARED_LIBRARY\t%s\t%s\tTop/c\tTop/c/Top.cpp\n' % (mid_ilinks, top_links, top_links))

    cases = [
        ('clean', check_boundaries, []),
        ('up', check_boundaries, ['Low/a/Low.h:2: ZLow includes Mid/b/Mid.h, a lower layer reaching up to ZMid']),
        ('order', check_boundaries, ['CMakeLists.txt: ZLow links ZMid, which is not a lower layer']),
        ('relative', check_boundaries, ['Mid/b/Mid.cpp:2: "Top.h" is not written from the tree root']),
        ('helper', check_boundaries, ['helpers/Helper.h:1: ZTop includes Other/d/Other.h, outside its link '
                                      'closure: ZOther (through Top/c/Top.cpp)']),
        # ZTop links ZOther itself, but ZMid keeps ZLow to itself.
        ('helper private', check_boundaries, ['Mid/b/Mid.h:2: ZTop includes Low/a/Low.h, outside its link '
                                              'closure: ZLow (through Top/c/Top.cpp)']),
        ('clean', lambda m, r: check_layout(m, r, os.path.join(r, 'README.md')), []),
        ('missing', lambda m, r: check_layout(m, r, os.path.join(r, 'README.md')),
         ['the layout table leaves out the folder helpers']),
        ('long', lambda m, r: check_layout(m, r, os.path.join(r, 'README.md')), ['lines, more than 149']),
    ]
    def names_tree(d, extra):
        write(d, 'LibCore/log/ZQErrCodes.h', 'enum ZQSeverity : int { ZQSevSerious = 2 };\n'
              'int error_show(int status, int quitLevel);\nint error_push_report(int code, int severity);\n')
        write(d, 'LibZuvor/zuvor/ZQDEntryKind.h', "enum ZQDEntryKind : char { ZQKindTask = 'T' };\n")
        write(d, 'LibGui/qt/Page.cpp', '// error_show(s, 2) >= 2 in a comment, and in "error_show(s, 2)"\n'
              'int shown(int s) { return error_show(s, ZQSevSerious) >= ZQSevSerious; }\n' +
              ('int bare(int s) {\n    const int sev = error_show(s,\n        2);\n    return sev >= 2;\n}\n'
               'int more(int c) { return error_push_report(c, 1); }\n' if 'severity' in extra else ''))
        write(d, 'LibZuvor/zuvor/Use.cpp', "bool timed(const E& e) { return e.kind_letter() == ZQKindTask; }\n" +
              ("bool task(const E& e) {\n    const char kind = e.get_entry_type();\n"
               "    switch (e.kind_letter()) {\n    case 'A':\n        return kind == 'T';\n    }\n}\n"
               "char R::kind_letter() const { return 'P'; }\n"
               if 'kind' in extra else ''))
        # The same letters outside the planner mean something else.
        write(d, 'LibDate/date/Parse.cpp', "bool day(char kind) { return kind == 'D'; }\n")

    cases += [
        ('clean', lambda m, r: check_names(r), []),
        ('severity', lambda m, r: check_names(r), ['LibGui/qt/Page.cpp:5: the severity 2 written bare; its name is '
                                                   'ZQSevSerious', 'LibGui/qt/Page.cpp:6: the severity 2',
                                                   'LibGui/qt/Page.cpp:8: the severity 1 written bare; its name is '
                                                   'ZQSevUser']),
        ('kind', lambda m, r: check_names(r), ["LibZuvor/zuvor/Use.cpp:5: the kind 'A' written bare; its name is "
                                               "ZQKindEvent", "LibZuvor/zuvor/Use.cpp:6: the kind 'T'",
                                               "LibZuvor/zuvor/Use.cpp:9: the kind 'P'"]),
    ]
    def flags_tree(d, extra):
        write(d, 'LibCore/textstr/ZQText.h', 'int text_trim(std::string& text, ZQFlags<ZQTrim> trim);\n')
        write(d, 'LibGui/qt/Page.cpp', '// text_trim(s, true, true, true, true) in a comment\n'
              'void a(std::string& s) { text_trim(s, ZQTrim::Leading | ZQTrim::Trailing); }\n'
              'void b(Page& p) { p.save(1, true, false, true); }\n' +
              ('void c(std::string& s, bool tabs) {\n    text_trim(s, tabs,\n        false, true, true);\n}\n'
               'void d(ZQDatabase& db) { db.save(true, false, true); }\n' if 'bools' in extra else ''))

    cases += [
        ('clean', lambda m, r: check_flags(r), []),
        ('bools', lambda m, r: check_flags(r), ['LibGui/qt/Page.cpp:5: text_trim(tabs, false, true, true) -> '
                                                'zq_flag_if(tabs, ZQTrim::Tabs) | ZQTrim::Leading | ZQTrim::Trailing',
                                                'LibGui/qt/Page.cpp:8: save(true, false, true) -> ZQSave::Stamp | '
                                                'ZQSave::Verify']),
    ]
    def docs_tree(d, extra):
        write(d, 'Lib/a/Page.cpp', '')
        write(d, 'docs/GUIDE.md', 'See [the readme](../README.md) and `Lib/a/Page.cpp`.\n')
        write(d, 'README.md', 'Run `bash scripts/run [file]` or open `a/Page.cpp`, `~/.config/x/y`, `build/bin/p`,\n'
              '`tests/<Lib>/tst_<name>.cpp`, [a guide](docs/GUIDE.md), https://example.org/a/b.\n\n'
              '    python3 scripts/check.py\n' + ('Then `Lib/a/Gone.cpp` and [old](docs/OLD.md).\n'
                                                  if 'gone' in extra else ''))
        write(d, 'scripts/run', '')
        write(d, 'scripts/check.py', '')
        write(d, 'map.txt', '')

    docs_check = lambda m, r: check_docs(r, ['README.md', 'docs/GUIDE.md'])

    cases += [
        ('clean', docs_check, []),
        ('gone', docs_check, ['README.md:5: names docs/OLD.md', 'README.md:5: names Lib/a/Gone.cpp']),
    ]
    for extra, check, expected in cases:
        with tempfile.TemporaryDirectory(prefix='zq-check-') as d:
            maker = {('check_names',): names_tree, ('check_flags',): flags_tree, ('check_docs',): docs_tree}
            maker.get(check.__code__.co_names, tree)(d, extra)
            faults = check(os.path.join(d, 'map.txt'), d)
        if len(faults) != len(expected) or not all(e in f for e, f in zip(expected, faults)):
            ok = False
            print('self-test "%s": expected %s, found %s' % (extra, expected, faults))
    print('self-test: %s' % ('passed' if ok else 'FAILED'))
    return 0 if ok else 1


def main(argv):
    if len(argv) >= 2 and argv[1] == 'self-test':
        return self_test()
    if len(argv) == 4 and argv[1] == 'boundaries':
        faults = check_boundaries(argv[2], argv[3])
    elif len(argv) == 3 and argv[1] == 'names':
        faults = check_names(argv[2])
    elif len(argv) == 3 and argv[1] == 'nodiscard':
        faults = check_nodiscard(argv[2])
    elif len(argv) == 3 and argv[1] == 'flags':
        faults = check_flags(argv[2])
    elif len(argv) >= 4 and argv[1] == 'docs':
        faults = check_docs(argv[2], argv[3:])
    elif len(argv) == 5 and argv[1] == 'layout':
        faults = check_layout(argv[2], argv[3], argv[4])
    else:
        sys.stderr.write(__doc__)
        return 2
    for f in faults:
        print(f)
    print('%s: %d fault(s)' % (argv[1], len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
