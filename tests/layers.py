#!/usr/bin/env python3
"""The include structure of src/: folders include only folders below them, and no chain of
includes between files comes back to where it started.

Usage: layers.py SRC_DIR
"""
import re
import sys
from pathlib import Path

# Each folder may include its own files and those of the folders ranked below it.
RANK = {'board': 0, 'movegen': 1, 'eval': 1, 'notation': 2, 'search': 3, 'book': 3, 'frontend': 4}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([^"]+)"', re.M)


def main():
    src = Path(sys.argv[1])
    files = sorted(p for p in src.glob('*/*') if p.suffix in ('.h', '.inl', '.cpp'))
    problems = []
    graph = {}
    for f in files:
        folder = f.parent.name
        if folder not in RANK:
            problems.append(f'{f.relative_to(src)}: folder {folder!r} has no place in the layers')
            continue
        graph[f'{folder}/{f.name}'] = []
        for target, name in INCLUDE.findall(f.read_text()):
            if target not in RANK:
                problems.append(f'{folder}/{f.name} includes {target}/{name}: unknown folder')
            elif target != folder and RANK[target] >= RANK[folder]:
                problems.append(f'{folder}/{f.name} includes {target}/{name}: {target} is not below {folder}')
            graph[f'{folder}/{f.name}'].append(f'{target}/{name}')

    # Cycles among the headers, by depth-first search.
    state = {}

    def visit(node, path):
        state[node] = 'open'
        for nxt in graph.get(node, []):
            if state.get(nxt) == 'open':
                problems.append('include cycle: ' + ' -> '.join(path[path.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 'done'

    for node in graph:
        if node not in state:
            visit(node, [node])
    for p in problems:
        print(p)
    print(f'{len(graph)} files checked: ' + ('ok' if not problems else f'{len(problems)} problems'))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
