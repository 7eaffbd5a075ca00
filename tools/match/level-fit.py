#!/usr/bin/env python3
"""The Elo of each strength level from the matches of tools/levels.

Usage: level-fit.py DIR FIRST

DIR/lHvL/summary.json: level H against level L (L = H - 1); DIR/lN-sf1350/summary.json: level N
against Stockfish at UCI_Elo 1350, for N from FIRST to 20. Matches of an engine against itself
give wider Elo differences than matches against another engine, so the steps between
neighbouring levels are scaled by one factor c: the one with which, from FIRST to 19, they fit
the Stockfish matches best (weighted least squares, each figure by its 95 % interval). Levels
FIRST to 19 get the fitted Elo, the levels below FIRST their neighbour's less its scaled step, and
level 20 (full strength, whose Stockfish match at a short time per move says little) level 19's
plus its scaled step. Prints a Markdown table and the Elo array.
"""
import json
import math
import sys
from pathlib import Path


def summary(path):
    """A match's summary; an infinite Elo (a match won or lost whole) counts as 800, an infinite or
    missing margin as 800."""
    s = json.loads(Path(path, 'summary.json').read_text())
    for key in ('elo', 'lo', 'hi', 'margin'):
        s[key] = math.inf if s.get(key) is None else float(s[key])
    if not math.isfinite(s['elo']):
        s['elo'] = math.copysign(800, s['elo'])
    if not math.isfinite(s['margin']):
        s['margin'] = 800
    return s


def solve(matrix, vector):
    """Gaussian elimination with partial pivoting."""
    n = len(vector)
    rows = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for i in range(n):
        pivot = max(range(i, n), key=lambda r: abs(rows[r][i]))
        rows[i], rows[pivot] = rows[pivot], rows[i]
        for r in range(n):
            if r != i:
                f = rows[r][i] / rows[i][i]
                for k in range(i, n + 1):
                    rows[r][k] -= f * rows[i][k]
    return [rows[i][n] / rows[i][i] for i in range(n)]


def fit(first, steps, anchors, c):
    """Least squares over Elo(first..19): anchors and scaled steps; returns (residual, Elo list)."""
    n = 20 - first
    rows, values, weights = [], [], []
    for level, s in anchors.items():
        if level > 19:
            continue
        row = [0.0] * n
        row[level - first] = 1
        rows.append(row)
        values.append(1350 + s['elo'])
        weights.append(1 / max(s['margin'], 1) ** 2)
    for level in range(first, 19):
        s = steps[level]
        row = [0.0] * n
        row[level + 1 - first], row[level - first] = 1, -1
        rows.append(row)
        values.append(c * s['elo'])
        weights.append(1 / max(c * s['margin'], 1) ** 2)
    normal = [[sum(w * r[i] * r[j] for w, r in zip(weights, rows)) for j in range(n)] for i in range(n)]
    right = [sum(w * r[i] * v for w, r, v in zip(weights, rows, values)) for i in range(n)]
    x = solve(normal, right)
    residual = sum(w * (sum(a * b for a, b in zip(r, x)) - v) ** 2 for w, r, v in zip(weights, rows, values))
    return residual, x


def main():
    root, first = Path(sys.argv[1]), int(sys.argv[2])
    steps = {low: summary(root / f'l{low + 1}v{low}') for low in range(20)}
    anchors = {level: summary(root / f'l{level}-sf1350') for level in range(first, 21)}
    residual, c = min((fit(first, steps, anchors, k / 100)[0], k / 100) for k in range(30, 101))
    x = fit(first, steps, anchors, c)[1]
    elo = {level: x[level - first] for level in range(first, 20)}
    for level in range(first - 1, -1, -1):
        elo[level] = elo[level + 1] - c * steps[level]['elo']
    elo[20] = elo[19] + c * steps[19]['elo']

    def cell(s):
        return f"{100 * s['score']:.1f} % over {s['games']} ({s['elo']:+.0f}, ±{s['margin']:.0f})"

    print(f'Scale factor of the steps: {c:.2f} (weighted residual {residual:.2f}).\n')
    print('| level | Elo | against Stockfish 1350 | against the level below |')
    print('|---|---|---|---|')
    for level in range(21):
        sf = cell(anchors[level]) if level in anchors else ''
        below = cell(steps[level - 1]) if level > 0 else ''
        print(f'| {level} | {elo[level]:.0f} | {sf} | {below} |')
    clear = [level for level in range(1, 21) if steps[level - 1]['lo'] <= 0]
    print('\nSteps whose 95 % interval reaches 0: ' + (', '.join(map(str, clear)) if clear else 'none') + '.')
    print('\nconstexpr int kElo[MAX_SKILL + 1] = {' + ', '.join(f'{elo[level]:.0f}' for level in range(21)) + '};')


if __name__ == '__main__':
    main()
