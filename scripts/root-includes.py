#!/usr/bin/env python3
"""Rewrites every quoted include of a file in the tree to its path from the
tree root ("LibGui/qt/ZQDialogQt.h"), so that a path names its library.
Generated headers (ui_*.h, the build's own) are left as they are.
Idempotent: run it again after adding files written the old way."""
import os, re, subprocess, sys

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
files = subprocess.check_output(['git', 'ls-files', '-co', '--exclude-standard'],
                                cwd=root, text=True).split('\n')
files = [f for f in files if f and os.path.exists(os.path.join(root, f))]
by_name = {}
for f in files:
    if f.endswith(('.h', '.hpp', '.inc')):
        by_name.setdefault(os.path.basename(f), []).append(f)

inc = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.M)
# Designer forms name the headers of their custom widgets.
hdr = re.compile(r'(<header(?: location="[^"]*")?>)([^<]+)(</header>)')
changed = 0
for f in files:
    if not f.endswith(('.h', '.cpp', '.hpp', '.cc', '.ui')):
        continue
    path = os.path.join(root, f)
    with open(path, encoding='utf-8', errors='surrogateescape') as h:
        text = h.read()
    def fix(m):
        target = m.group(2)
        end = m.group(3) if m.re is hdr else '"'
        start = m.group(1) if m.re is hdr else m.group(1) + '"'
        if target.endswith(('.moc',)) or os.path.basename(target).startswith(('ui_', 'moc_')):
            return m.group(0)
        if os.path.isfile(os.path.join(root, target)) and target in files:
            return m.group(0)
        base = os.path.basename(target)
        cands = by_name.get(base, [])
        # The file the include means: next to the includer, then by its tail.
        here = os.path.normpath(os.path.join(os.path.dirname(f), target))
        if here in cands:
            return start + here + end
        tail = [c for c in cands if c.endswith('/' + target.lstrip('./')) or c == target]
        if len(tail) == 1:
            return start + tail[0] + end
        # One file of that name: the one meant, also after it moved.
        if len(cands) == 1:
            return start + cands[0] + end
        if cands:
            sys.stderr.write('%s: cannot tell which %s: %s\n' % (f, target, cands))
        return m.group(0)
    new = (hdr if f.endswith('.ui') else inc).sub(fix, text)
    if new != text:
        with open(path, 'w', encoding='utf-8', errors='surrogateescape') as h:
            h.write(new)
        changed += 1
print('root-includes: %d files rewritten' % changed)
