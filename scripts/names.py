#!/usr/bin/env python3
"""Writes the names of the severities of a status (ZQSevSerious ...) and of
the entry kinds (ZQKindTask ...) where the source has their bare values
(error_show(status, 2) >= 2, e->kind_letter() == 'T'); scripts/zqnames.py
says which places count. Idempotent: run it again after a merge brings code
written the old way; check-tree.py names (CTest tree/names) fails on any left.

  names.py [--dry-run] [severity|kind ...]"""
import os, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zqnames

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))
args = [a for a in sys.argv[1:] if not a.startswith('--')]
dry = '--dry-run' in sys.argv
vocabs = [v for v in zqnames.VOCABS if not args or v.name in args]
files = subprocess.check_output(['git', 'ls-files', '-co', '--exclude-standard'], cwd=root, text=True).split('\n')
files = [f for f in files if f and os.path.isfile(os.path.join(root, f))]
texts, found = zqnames.scan(root, files, vocabs)
edits = {}
for vocab in vocabs:
    hits = found[vocab.name]
    for rel, line, lit, name, s, e in hits:
        edits.setdefault(rel, []).append((s, e, name))
        if dry:
            print('%s:%d: %s -> %s' % (rel, line, lit, name))
    print('names: %d %s value(s) in %d file(s)' % (len(hits), vocab.name, len({h[0] for h in hits})))
if not dry:
    for rel, spans in edits.items():
        text = texts[rel]
        for s, e, name in sorted(spans, reverse=True):
            text = text[:s] + name + text[e:]
        with open(os.path.join(root, rel), 'w', encoding='utf-8', errors='surrogateescape') as h:
            h.write(text)
