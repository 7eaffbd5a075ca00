#!/usr/bin/env python3
"""Every line the engine writes reaches the pipe whole: a reader that takes whatever one read
returns never gets part of a line. Runs a UCI session (go infinite and stop, timed and fixed
searches), a benchmark and an xboard game, and counts the reads that end inside a line.

Usage: whole_lines.py ENGINE [WRAPPER ...]   (e.g. whole_lines.py pellandor.exe wine)
"""
import os
import subprocess
import sys
import threading
import time

ENGINE = sys.argv[1]
WRAPPER = sys.argv[2:]
SLOW = 4.0 if WRAPPER else 1.0


class Reader:
    """Reads the engine's output with raw reads, as a GUI's pipe reader does."""

    def __init__(self, args):
        self.proc = subprocess.Popen(WRAPPER + [ENGINE] + args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, bufsize=0)
        self.reads = []
        self.text = b''
        self.changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        fd = self.proc.stdout.fileno()
        while True:
            chunk = os.read(fd, 65536)
            with self.changed:
                if not chunk:
                    self.reads.append(None)
                    self.changed.notify_all()
                    return
                self.reads.append(chunk)
                self.text += chunk.replace(b'\r', b'')  # Windows ends its lines in CR LF
                self.changed.notify_all()

    def send(self, *lines):
        self.proc.stdin.write(''.join(l + '\n' for l in lines).encode())
        self.proc.stdin.flush()

    def wait_for(self, marker, within):
        """Waits until `marker` has been written `count` times in all, counting from the start."""
        end = time.monotonic() + within * SLOW
        with self.changed:
            while marker.encode() not in self.text:
                left = end - time.monotonic()
                if left <= 0 or (self.reads and self.reads[-1] is None):
                    raise AssertionError(f'no {marker!r} within {within * SLOW:.0f} s; output ends '
                                         f'{self.text[-300:]!r}')
                self.changed.wait(left)
            # Later waits look only at what follows.
            self.text = self.text[self.text.index(marker.encode()) + len(marker):]

    def finish(self, within):
        self.proc.stdin.close()
        self.proc.wait(timeout=within * SLOW)
        with self.changed:
            while not self.reads or self.reads[-1] is not None:
                self.changed.wait(within * SLOW)
        return [r for r in self.reads if r is not None]


def uci_session(switches):
    r = Reader(switches)
    r.send('uci')
    r.wait_for('uciok\n', 10)
    r.send('isready')
    r.wait_for('readyok\n', 10)
    r.send('position startpos moves e2e4 e7e5', 'go infinite')
    time.sleep(2.5 * SLOW)  # with -gui: currmove and the reports of every second
    r.send('isready')
    r.wait_for('readyok\n', 5)
    r.send('stop')
    r.wait_for('bestmove ', 5)
    for movetime in (200, 400):
        r.send('position startpos moves d2d4', f'go movetime {movetime}')
        r.wait_for('bestmove ', 10)
    r.send('go depth 4')
    r.wait_for('bestmove ', 30)
    r.send('benchmark')
    r.wait_for('nodes/second\n', 120)
    r.send('quit')
    return r.finish(10)


def xboard_game(switches):
    r = Reader(switches)
    r.send('xboard', 'protover 2')
    r.wait_for('feature done=1\n', 10)
    r.send('new', 'post', 'st 0', 'usermove e2e4')
    r.wait_for('\nmove ', 10)
    r.send('usermove e9e4', 'show', 'showmoves')  # refused: the board, the words in hex
    r.wait_for('Legal moves:', 10)
    for _ in range(12):  # the engine plays both sides
        r.send('go')
        r.wait_for('\nmove ', 10)
    r.send('level 0 1 0', 'time 6000', 'otim 6000', 'go')
    r.wait_for('\nmove ', 20)
    r.send('quit')
    return r.finish(10)


def main():
    failures = 0
    sessions = [
        ('UCI session with -gui (go infinite, stop, movetime, depth, benchmark)', lambda: uci_session(['-gui'])),
        ('UCI session with -safetime -listen -stdmoves', lambda: uci_session(['-safetime', '-listen', '-stdmoves'])),
        ('xboard game with -gui', lambda: xboard_game(['-gui'])),
        ('xboard game without switches', lambda: xboard_game([])),
    ]
    for name, run in sessions:
        reads = run()
        cut = [r for r in reads if not r.endswith(b'\n')]
        total = sum(len(r) for r in reads)
        lines = sum(r.count(b'\n') for r in reads)
        print(f'{name}: {len(reads)} reads, {lines} lines, {total} bytes, {len(cut)} reads ending inside a line')
        if cut:
            failures += 1
            for r in cut[:5]:
                print(f'  cut: ...{r[-60:]!r}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
