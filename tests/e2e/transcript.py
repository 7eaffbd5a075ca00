#!/usr/bin/env python3
"""Feed a transcript to the engine and compare its whole standard output.

Usage: transcript.py ENGINE CASE_DIR NAME [--update]

CASE_DIR/NAME.in    lines sent on standard input
CASE_DIR/NAME.out   expected standard output (timing figures masked, see mask())
CASE_DIR/NAME.args  optional: command-line arguments, one per line
CASE_DIR/NAME.rc    optional: expected exit status (default 0)
"""
import re
import subprocess
import sys
from pathlib import Path

# Figures that depend on the processor clock are replaced by '#': the one set of timing masks, also
# used for the README's terminal session (tests/suites/12-docs.sh).
MASKS = [
    (re.compile(r'^Search time: \S+ Speed: -?\d+ nodes/s\.$'), 'Search time: # Speed: # nodes/s.'),
    (re.compile(r'^info time \d+ nps -?\d+$'), 'info time # nps #'),
    (re.compile(r'^(-?\d+ -?\d+ )\d+( -?\d+ .*)$'), r'\1#\2'),
    (re.compile(r'^(info depth -?\d+ score cp -?\d+ time )\d+( nodes .*)$'), r'\1#\2'),
    (re.compile(r'^Benchmark completed in  : \S+ seconds$'), 'Benchmark completed in  : # seconds'),
    (re.compile(r'^Average searching speed : -?\d+ nodes/second$'), 'Average searching speed : # nodes/second'),
]


def mask(text):
    out = []
    for line in text.split('\n'):
        for pattern, repl in MASKS:
            if pattern.match(line):
                line = pattern.sub(repl, line)
                break
        out.append(line)
    return '\n'.join(out)


def main():
    engine, case_dir, name = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    update = '--update' in sys.argv[4:]
    stdin = (case_dir / f'{name}.in').read_bytes()
    args_file = case_dir / f'{name}.args'
    args = args_file.read_text().split('\n') if args_file.exists() else []
    args = [a for a in args if a]
    rc_file = case_dir / f'{name}.rc'
    want_rc = int(rc_file.read_text().strip()) if rc_file.exists() else 0
    proc = subprocess.run([engine] + args, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    got = mask(proc.stdout.decode('latin-1'))
    if update:
        (case_dir / f'{name}.out').write_bytes(got.encode('latin-1'))
        print(f'updated {name}.out')
        return 0
    want = (case_dir / f'{name}.out').read_bytes().decode('latin-1')
    ok = True
    if proc.returncode != want_rc:
        print(f'{name}: exit status {proc.returncode}, expected {want_rc}')
        ok = False
    if proc.stderr:
        print(f'{name}: unexpected standard error output: {proc.stderr[:200]!r}')
        ok = False
    if got != want:
        ok = False
        import difflib
        diff = difflib.unified_diff(want.split('\n'), got.split('\n'), 'expected', 'actual', lineterm='', n=2)
        print(f'{name}: output differs')
        for i, line in enumerate(diff):
            if i > 80:
                print('...')
                break
            print(line)
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
