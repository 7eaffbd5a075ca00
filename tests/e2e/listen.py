#!/usr/bin/env python3
"""Sessions with an engine started with -listen, as a GUI holds them: lines sent while it
searches, answers awaited with deadlines.

Usage: listen.py ENGINE [WRAPPER ...]   (e.g. listen.py pellandor.exe wine)
"""
import queue
import re
import subprocess
import sys
import threading
import time

ENGINE = sys.argv[1]
WRAPPER = sys.argv[2:]
# Under an emulator or Wine everything is slower: deadlines grow with it.
SLOW = 4.0 if WRAPPER else 1.0
MOVE = re.compile(r'^[a-h][1-8][a-h][1-8][qrbn]?$')
STARTED = []


class Engine:
    def __init__(self, *args):
        self.proc = subprocess.Popen(WRAPPER + [ENGINE, '-listen'] + list(args), stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
        self.errors = []
        STARTED.append(self)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        threading.Thread(target=lambda: self.errors.extend(self.proc.stderr), daemon=True).start()

    def _read(self):
        for raw in self.proc.stdout:
            self.lines.put(raw.decode('latin-1').rstrip('\r\n'))
        self.lines.put(None)

    def send(self, *lines):
        self.proc.stdin.write(''.join(l + '\n' for l in lines).encode('latin-1'))
        self.proc.stdin.flush()

    def send_raw(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def send_behind(self, data, *lines):
        """Writes data, then the lines, from a thread of its own: a GUI's write that blocks
        shows as a missing answer, not as a hung test."""
        def write():
            try:
                self.send_raw(data + ''.join(l + '\n' for l in lines).encode('latin-1'))
            except (BrokenPipeError, ValueError):
                pass
        writer = threading.Thread(target=write, daemon=True)
        writer.start()
        return writer

    def peak_memory(self):
        """The engine's peak resident memory in KiB, read natively only: under a wrapper the
        process is the wrapper's, and under AddressSanitizer the memory is mostly its own."""
        if WRAPPER:
            return None
        with open(f'/proc/{self.proc.pid}/maps') as maps:
            if 'libasan' in maps.read():
                return None
        with open(f'/proc/{self.proc.pid}/status') as status:
            for line in status:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1])

    def expect(self, pattern, within, what):
        """The first line matching pattern within `within` seconds; lines before it are returned too."""
        seen = []
        end = time.monotonic() + within * SLOW
        while True:
            left = end - time.monotonic()
            try:
                line = self.lines.get(timeout=max(0.0, left))
            except queue.Empty:
                raise AssertionError(f'{what}: no line matching {pattern!r} within {within * SLOW:.1f} s; '
                                     f'last lines {seen[-5:]}')
            if line is None:
                raise AssertionError(f'{what}: output ended (status {self.proc.wait()}, standard error '
                                     f'{b"".join(self.errors)[-300:]!r}); last lines {seen[-5:]}')
            seen.append(line)
            if re.search(pattern, line):
                return line, seen

    def quiet(self, pattern, during, what):
        """No line matching pattern for `during` seconds (real time: the search runs meanwhile)."""
        end = time.monotonic() + during
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return
            if line is None or re.search(pattern, line):
                raise AssertionError(f'{what}: unexpected {line!r}')

    def ends(self, within, what):
        try:
            rc = self.proc.wait(timeout=within * SLOW)
        except subprocess.TimeoutExpired:
            raise AssertionError(f'{what}: still running after {within * SLOW:.1f} s')
        if rc != 0:
            raise AssertionError(f'{what}: exit status {rc}')

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


def uci():
    e = Engine('-stdmoves')
    e.send('uci')
    e.expect('^uciok$', 5, 'uci')
    return e


def bestmove(line):
    return line.split()[1]


def check(name):
    def register(f):
        CASES.append((name, f))
        return f
    return register


CASES = []


@check('uci: isready at once during go infinite, which ends only on stop')
def _():
    e = uci()
    e.send('isready')
    e.expect('^readyok$', 2, 'isready before a search')
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 4 ', 10, 'thinking')
    t = time.monotonic()
    e.send('isready')
    _, before = e.expect('^readyok$', 0.5, 'isready during the search')
    assert not any(l.startswith('bestmove') for l in before), before
    e.quiet('^bestmove', 2.0, 'go infinite')
    t = time.monotonic()
    e.send('stop')
    line, _ = e.expect('^bestmove ', 0.5, 'stop')
    assert MOVE.match(bestmove(line)), line
    e.send('quit')
    e.ends(2, 'quit')
    return f'stop answered in {time.monotonic() - t:.3f} s'


@check('uci: depth and nodes end the search; a stopped search plays its best move so far')
def _():
    e = uci()
    e.send('position startpos moves e2e4', 'go depth 3')
    line, seen = e.expect('^bestmove ', 10, 'go depth 3')
    depths = [int(l.split()[2]) for l in seen if l.startswith('info depth')]
    assert depths and max(depths) == 3, seen
    assert MOVE.match(bestmove(line)), line
    e.send('go nodes 30000')
    line, seen = e.expect('^bestmove ', 10, 'go nodes')
    assert MOVE.match(bestmove(line)), line
    # Stopped in the middle of a deep pass: the move is the last thinking line's first move.
    e.send('go infinite')
    e.expect('^info depth 5 ', 30, 'thinking')
    e.send('stop')
    line, seen = e.expect('^bestmove ', 0.5, 'stop')
    last = [l for l in seen if l.startswith('info depth') and ' pv ' in l]
    if last:
        assert last[-1].split(' pv ')[1].split()[0] == bestmove(line), (last[-1], line)
    e.send('quit')
    e.ends(2, 'quit')


@check('uci: position and go sent during a search wait for it; stop ends the running search')
def _():
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send('position startpos moves e2e4', 'isready', 'stop')
    e.expect('^readyok$', 0.5, 'isready after a queued position')
    line, _ = e.expect('^bestmove ', 0.5, 'the running search stops')
    assert bestmove(line)[1] in '12', line  # from the start position: a White move
    e.send('go depth 3')
    line, _ = e.expect('^bestmove ', 10, 'a search of the queued position')
    assert bestmove(line)[1] in '78', line  # after e2e4: a Black move
    # A go queued behind a running infinite search: stop ends the running one, then the queued
    # one runs to its depth; a second stop waits for the search after it.
    e.send('position startpos', 'go infinite', 'go depth 2', 'stop')
    e.expect('^bestmove ', 1, 'the first search')
    e.expect('^bestmove ', 5, 'the queued search')
    e.send('go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send('go infinite', 'stop', 'stop')
    e.expect('^bestmove ', 1, 'the first of two infinite searches')
    e.expect('^bestmove ', 1, 'the second, stopped by the second stop')
    e.send('isready')
    e.expect('^readyok$', 1, 'isready')
    e.send('quit')
    e.ends(2, 'quit')


@check('uci: quit during a search ends the process; the end of input ends it after the waiting lines')
def _():
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'quit')
    e.send('quit')
    e.ends(1, 'quit')
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'end of input')
    e.send('position startpos moves e2e4', 'go depth 4')
    e.proc.stdin.close()
    line, _ = e.expect('^bestmove ', 1, 'the search ends at the end of input')
    assert bestmove(line)[1] in '12', line
    line, _ = e.expect('^bestmove ', 5, 'the waiting lines are carried out')
    assert bestmove(line)[1] in '78', line
    e.ends(2, 'end of input')


@check('uci: a flood of junk, a partial line and zero bytes during a search lose no line')
def _():
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    junk = b''.join(b'junk %d \x00\xff words\n' % i for i in range(20000))
    e.send_raw(junk + b'isre')
    time.sleep(0.2)
    e.send_raw(b'ady\n')
    e.expect('^readyok$', 3, 'isready after the flood')
    e.send('stop')
    e.expect('^bestmove ', 1, 'stop after the flood')
    e.send('isready')
    e.expect('^readyok$', 10, 'junk carried out, then isready')
    e.send('quit')
    e.ends(2, 'quit')


# More text than the engine keeps waiting (a 32 MiB limit that counts 64 bytes a line besides
# its text); before it stopped at the limit, the engine read no more and the writer blocked.
FLOOD = b'junk line of a flood\n' * ((40 << 20) // 21)


@check('uci: a flood of 40 MB during go infinite: the lines before it are kept, isready, stop and quit are heard')
def _():
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send('position startpos moves e2e4', 'go depth 2')  # before the flood: kept
    t = time.monotonic()
    e.send_behind(FLOOD, 'isready', 'stop')
    e.expect('^readyok$', 20, 'isready behind the flood')
    line, _ = e.expect('^bestmove ', 5, 'stop behind the flood')
    heard = time.monotonic() - t
    assert bestmove(line)[1] in '12', line
    line, _ = e.expect('^bestmove ', 60, 'the search sent before the flood')
    assert bestmove(line)[1] in '78', line
    e.send('isready')
    e.expect('^readyok$', 60, 'isready after the waiting lines')
    memory = e.peak_memory()
    assert memory is None or memory < 200 << 10, f'{memory} KiB'
    e.send('go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send_behind(FLOOD, 'quit')
    e.ends(20, 'quit behind the flood')
    return f'stop heard {heard:.2f} s after the flood began'


@check('xboard: a flood of 40 MB during analysis and during a search: exit and ? are heard')
def _():
    e = xboard()
    e.send('new', 'post', 'analyze')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'analysis thinks')
    e.send_behind(FLOOD, 'ping 3', 'exit', 'ping 4')
    e.expect('^pong 3$', 20, 'ping behind the flood')
    e.expect('^pong 4$', 60, 'ping after exit')
    e.quiet(r'^(move|\d+ -?\d+ \d+ \d+ )', 1.0, 'after exit')
    e.send('new', 'st 600', 'go')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'thinking')
    e.send_behind(FLOOD, '?')
    e.expect(r'^move [a-h][1-8]-[a-h][1-8]$', 20, 'move now behind the flood')
    e.send('ping 5')
    e.expect('^pong 5$', 60, 'the flood carried out, then ping')
    e.send('quit')
    e.ends(2, 'quit')


@check('uci: 30 Mi empty lines, between searches and during one, keep the memory bounded')
def _():
    e = uci()
    e.send_behind(b'\n' * (30 << 20), 'isready')
    e.expect('^readyok$', 30, 'isready behind empty lines')
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send_behind(b'\n' * (30 << 20), 'isready', 'stop')
    e.expect('^readyok$', 30, 'isready behind empty lines during a search')
    e.expect('^bestmove ', 5, 'stop')
    e.send('isready')
    e.expect('^readyok$', 30, 'isready')
    memory = e.peak_memory()
    assert memory is None or memory < 200 << 10, f'{memory} KiB'
    e.send('quit')
    e.ends(2, 'quit')
    return f'peak memory {memory} KiB' if memory else None


@check('uci: 100,000 junk lines, then 100,000 isready during a search: each answered, in linear time')
def _():
    e = uci()
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    n = 100000
    t = time.monotonic()
    e.send_behind(b''.join(b'junk %d\n' % i for i in range(n)) + b'isready\n' * n)
    answered = 0
    while answered < n:
        line = e.lines.get(timeout=30 * SLOW)
        assert line is not None, f'output ended after {answered} readyok'
        answered += line == 'readyok'
    took = time.monotonic() - t
    # Quadratic, it took 13 to 20 s natively.
    assert took < 6 * SLOW, f'{took:.1f} s'
    e.send('stop')
    e.expect('^bestmove ', 5, 'stop')
    e.send('quit')
    e.ends(2, 'quit')
    return f'{took:.1f} s'


@check('a line longer than the command buffer is dropped whole, during a search as between searches')
def _():
    long_quit = 'quit ' + 'x' * 16379  # 16,384 characters: one too many for the buffer
    e = uci()
    e.send(long_quit, 'isready')
    e.expect('^readyok$', 2, 'a long quit between searches')
    e.send('position startpos', 'go infinite')
    e.expect('^info depth 3 ', 10, 'thinking')
    e.send(long_quit, 'isready')
    e.expect('^readyok$', 2, 'a long quit during a search')
    e.send('stop ' + 'x' * 16379)
    e.quiet('^bestmove', 1.0, 'a long stop')
    e.send('quit ' + 'x' * 16378)  # fits: ends the process
    e.ends(2, 'quit that fits')
    e = xboard()
    e.send('new', 'st 600', 'go')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'thinking')
    e.send('force ' + 'x' * 16378, 'ping 1')
    e.quiet('^pong', 1.0, 'a long force leaves the search running')
    e.send('?')
    _, seen = e.expect('^pong 1$', 2, 'move now, then ping')
    assert any(re.match(r'^move [a-h][1-8]-[a-h][1-8]$', l) for l in seen), seen
    # Not in force mode: a user move gets a reply.
    e.send('usermove e7e5')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'thinking on the reply')
    e.send('?')
    e.expect(r'^move \S+$', 2, 'the reply')
    e.send('quit')
    e.ends(2, 'quit')


def xboard():
    e = Engine()
    e.send('xboard', 'protover 2')
    _, seen = e.expect('^feature done=1$', 5, 'protover')
    assert 'feature ping=1' in seen, seen
    return e


@check('xboard: analysis plays nothing, answers ".", ping, usermove, undo, setboard and exit')
def _():
    e = xboard()
    e.send('new', 'post', 'analyze')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'analysis thinks')
    e.send('.')
    line, _ = e.expect('^stat01: ', 0.5, 'progress')
    assert re.match(r'^stat01: \d+ \d+ \d+ \d+ \d+ \S*$', line), line
    e.send('ping 5')
    e.expect('^pong 5$', 0.5, 'ping in analysis')
    # Lines that change nothing wait: the analysis goes on deepening.
    e.send(*['junk %d' % i for i in range(2000)], 'level 40 5 0', 'time 3000', 'otim 3000', 'hard')
    e.send('ping 9')
    _, seen = e.expect('^pong 9$', 0.5, 'ping after lines that wait')
    line, more = e.expect(r'^\d+ -?\d+ \d+ \d+ ', 10, 'analysis goes on')
    depths = [int(l.split()[0]) for l in seen + more if re.match(r'^\d+ -?\d+ \d+ \d+ ', l)]
    assert min(depths) >= 4, depths
    e.send('usermove e2e4')
    _, seen = e.expect(r'^3 -?\d+ \d+ \d+ ', 10, 'analysis of the new position')
    # Black to move: the lines now start with a Black move.
    line, _ = e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'analysis of the new position')
    assert re.match(r'^4 -?\d+ \d+ \d+ [a-h][78]-', line), line
    e.send('undo')
    line, _ = e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'analysis after undo')
    assert re.match(r'^4 -?\d+ \d+ \d+ [a-h][12]-', line), line
    e.send('setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1')
    line, _ = e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'analysis after setboard')
    assert re.match(r'^4 -?\d+ \d+ \d+ e8-', line), line
    e.send('exit', 'ping 6')
    _, seen = e.expect('^pong 6$', 2, 'ping after exit')
    e.quiet(r'^(move|\d+ -?\d+ \d+ \d+ )', 1.0, 'after exit')
    e.send('quit')
    e.ends(2, 'quit')


@check('xboard: ? moves now; force and new stop without a move; ping during a search waits for the move')
def _():
    e = xboard()
    e.send('new', 'st 60', 'go')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'thinking')
    t = time.monotonic()
    e.send('?')
    e.expect(r'^move [a-h][1-8]-[a-h][1-8]$', 0.5, 'move now')
    moved = time.monotonic() - t
    e.send('usermove e7e5')
    e.expect(r'^4 -?\d+ \d+ \d+ ', 10, 'thinking on the second move')
    e.send('ping 7')
    e.quiet('^pong', 0.5, 'ping while thinking on its move')
    e.send('?')
    _, seen = e.expect('^pong 7$', 1, 'ping after the move')
    assert any(l.startswith('move ') for l in seen), seen
    for stopper in ('force', 'new'):
        e.send('new', 'st 60', 'go')
        e.expect(r'^4 -?\d+ \d+ \d+ ', 10, stopper)
        e.send(stopper, 'ping 8')
        _, seen = e.expect('^pong 8$', 1, stopper)
        assert not any(l.startswith('move ') for l in seen), seen
    e.send('quit')
    e.ends(2, 'quit')
    return f'? answered in {moved:.3f} s'


def gui_uci():
    e = Engine('-gui')
    e.send('uci')
    _, seen = e.expect('^uciok$', 5, 'uci')
    assert 'option name Ponder type check default false' in seen, seen
    return e


def status(line):
    """depth, seldepth, time and nodes of a -gui info line."""
    f = dict(re.findall(r'\b(depth|seldepth|time|nodes|nps) (\d+)', line))
    return int(f['depth']), int(f['seldepth']), int(f['time']), int(f['nodes'])


@check('-gui uci: a report at least once a second, currmove, seldepth; time and nodes only grow')
def _():
    e = gui_uci()
    e.send('position fen r4rk1/5p2/1n4pQ/2p5/p5P1/P4N2/1qb1BP1P/R3R1K1 w - - 0 1', 'go infinite')
    start = time.monotonic()
    _, seen = e.expect('^info depth 6 ', 30, 'a search')
    # A root move is named once the search has run a second; under load the first one may come late.
    _, current = e.expect(r'^info depth \d+ currmove ', 30, 'a current move')
    seen += current
    time.sleep(max(0.0, start + 3.5 * SLOW - time.monotonic()))
    e.send('stop')
    _, more = e.expect('^bestmove ', 1, 'stop')
    wall = time.monotonic() - start
    info = [l for l in seen + more if l.startswith('info depth') and 'currmove' not in l]
    reports = [l for l in info if ' pv ' not in l]
    # At least one report a second of the search, less the first second.
    assert len(reports) >= int(wall / SLOW) - 1, (len(reports), wall, reports[-3:])
    figures = [status(l) for l in info]
    assert all(sel >= depth for depth, sel, _, _ in figures), figures[-3:]
    assert any(sel > depth for depth, sel, _, _ in figures), 'the capture search never went deeper'
    times, nodes = [f[2] for f in figures], [f[3] for f in figures]
    assert times == sorted(times) and nodes == sorted(nodes), 'time or nodes went back'
    current = [l for l in seen + more if ' currmove ' in l]
    assert current and all(re.match(r'^info depth \d+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber \d+$', l)
                           for l in current), current[:3]
    e.send('quit')
    e.ends(2, 'quit')
    return f'{len(reports)} reports in {wall:.1f} s'


@check('-gui uci: go ponder answers only after ponderhit or stop; ponderhit keeps the search')
def _():
    e = gui_uci()
    e.send('position startpos moves e2e4', 'go ponder wtime 20000 btime 20000')
    e.expect('^info depth 5 ', 10, 'pondering')
    e.quiet('^bestmove', 2.0, 'go ponder before ponderhit')
    e.send('ponderhit')
    t = time.monotonic()
    line, seen = e.expect('^bestmove ', 5, 'after ponderhit')
    # The search went on: no new search from depth 1 after ponderhit.
    assert not any(l.startswith('info depth 1 ') for l in seen), seen[:3]
    assert re.match(r'^bestmove [a-h][1-8][a-h][1-8] ponder [a-h][1-8][a-h][1-8]$', line), line
    hit = time.monotonic() - t
    assert hit < 1.25 * SLOW + 0.2, f'{hit:.2f} s after ponderhit, the allotment is 1.25 s'  # 20 s * 2.5 / 40
    e.send('go ponder movetime 300')
    e.quiet('^bestmove', 1.5, 'go ponder with movetime')
    e.send('stop')
    e.expect('^bestmove ', 0.5, 'stop ends pondering')
    e.send('quit')
    e.ends(2, 'quit')
    return f'bestmove {hit:.2f} s after ponderhit'


@check('-gui uci: searchmoves limits the root moves')
def _():
    e = gui_uci()
    e.send('position startpos', 'go depth 4 searchmoves a2a3 h2h4')
    line, _ = e.expect('^bestmove ', 10, 'searchmoves')
    assert bestmove(line) in ('a2a3', 'h2h4'), line
    e.send('quit')
    e.ends(2, 'quit')


@check('-gui xboard: stat01 counts from the start of the analysis; hint, sd and the book option')
def _():
    e = Engine('-gui')
    e.send('xboard', 'protover 2')
    _, seen = e.expect('^feature done=1$', 5, 'protover')
    assert 'feature option="Opening book -check 0"' in seen, seen
    e.send('new', 'post', 'analyze')
    stats = []
    for _ in range(3):
        time.sleep(0.7 * SLOW)
        e.send('.')
        line, _ = e.expect('^stat01: ', 1, 'progress')
        stats.append([int(x) for x in line.split()[1:4]])
    assert [s[0] for s in stats] == sorted(s[0] for s in stats), stats
    assert [s[1] for s in stats] == sorted(s[1] for s in stats), stats
    assert stats[-1][2] > stats[0][2] or stats[-1][1] > stats[0][1], stats
    e.send('exit', 'new', 'sd 3', 'st 30', 'go')
    line, seen = e.expect(r'^move ', 10, 'sd 3')
    depths = [int(l.split()[0]) for l in seen if re.match(r'^\d+ -?\d+ \d+ \d+ ', l)]
    assert depths and max(depths) == 3, seen
    e.send('hint')
    line, _ = e.expect('^Hint: ', 2, 'hint')
    assert re.match(r'^Hint: [a-h][1-8][a-h][1-8]$', line), line
    e.send('new', 'option Opening book=1', 'sd 0', 'st 1', 'go')
    line, seen = e.expect(r'^move ', 5, 'a book move')
    assert not any(l.startswith('Analysed:') for l in seen), 'searched instead of the book'
    e.send('quit')
    e.ends(2, 'quit')


THINKING = r'^\d+ -?\d+ \d+ \d+ '


def gui_xboard(*commands):
    """-gui xboard after protover, the lines sent; its first move is awaited when one is asked for."""
    e = Engine('-gui')
    e.send('xboard', 'protover 2')
    e.expect('^feature done=1$', 5, 'protover')
    e.send(*commands)
    return e


def ponder_on(e, within=10):
    """After the engine's move: the expected reply (hint), once it ponders. Its thinking lines
    come without a move."""
    line, _ = e.expect('^move ', within, 'the engine moves')
    e.expect(THINKING, 5, 'thinking on the expected reply')
    e.send('hint')
    hint, seen = e.expect('^Hint: ', 0.5, 'hint while pondering')
    assert not any(l.startswith('move ') for l in seen), seen
    return line.split()[1], hint.split()[1]


def other_move(reply):
    """A move for White after 1.e4 and any Black reply, other than `reply`."""
    return 'd2d4' if reply != 'd2d4' else 'g1f3'


@check('-gui xboard hard: a ponder hit moves at once, a miss searches the user\'s move; the clock counts')
def _():
    e = gui_xboard('new', 'hard', 'post', 'level 40 0:20 0', 'time 2000', 'otim 2000', 'usermove e2e4')
    _, reply = ponder_on(e)
    # Pondering is the user's turn: no move however long it lasts, not even on ?; ping is
    # answered at once.
    e.send('?')
    e.quiet('^move ', 1.5, 'pondering')
    e.send('ping 3')
    e.expect('^pong 3$', 0.5, 'ping while pondering')
    e.send('time 1900', 'otim 1800', 'usermove ' + reply)
    t = time.monotonic()
    e.expect('^user has moved:' + reply + '$', 0.5, 'the expected reply')
    # The allotment from the latest time (19 s * 2.5 / 39 = 1.2 s), all spent while pondering.
    line, seen = e.expect(r'^tl \d+ ml \d+ ic \d+$', 0.5, 'the clock of the move')
    assert line == 'tl 47 ml 39 ic 0', line
    line, seen = e.expect('^move ', 1.25 * SLOW + 0.2, 'the move after a ponder hit')
    hit = time.monotonic() - t
    assert not any(re.match(r'^1 -?\d+ ', l) for l in seen), 'a new search after the hit'
    # It ponders on after that move; a move other than the expected one is a miss: the reply
    # is taken back, the user's move played and searched under the clock.
    e.expect(THINKING, 5, 'pondering after the hit')
    e.send('hint')
    reply, _ = e.expect('^Hint: ', 0.5, 'hint while pondering')
    reply = reply.split()[1]
    miss = next(m for m in ('a2a3', 'h2h3') if m != reply)
    e.send('time 1800', 'otim 1700', 'usermove ' + miss)
    t = time.monotonic()
    line, seen = e.expect('^move ', 2 * SLOW, 'the move after a miss')
    missed = time.monotonic() - t
    assert 'user has moved:' + miss in seen and not any('Illegal' in l for l in seen), seen
    assert 'tl 45 ml 38 ic 0' in seen and any(re.match(r'^1 -?\d+ ', l) for l in seen), seen
    e.send('quit')
    e.ends(2, 'quit')
    return f'move {hit:.2f} s after the hit, {missed:.2f} s after the miss'


@check('-gui xboard: force, new, undo, result, easy and quit end pondering; the reply is taken back first')
def _():
    for stopper in ('force', 'undo', 'result 1-0 {}', 'easy', 'new'):
        e = gui_xboard('new', 'hard', 'post', 'st 1', 'usermove e2e4')
        _, reply = ponder_on(e)
        e.send(stopper, 'ping 4')
        _, seen = e.expect('^pong 4$', 1, stopper)
        e.quiet(THINKING, 1.0, 'after ' + stopper)
        assert not any(l.startswith('move ') for l in seen), (stopper, seen)
        if stopper == 'new':
            e.send('usermove d2d4')
        else:
            # The board is the one after the engine's move: another move for White is legal.
            e.send('usermove ' + other_move(reply))
        if stopper in ('force', 'result 1-0 {}'):
            e.send('ping 5')
            _, seen = e.expect('^pong 5$', 1, stopper)
        else:
            _, seen = e.expect('^move ', 3 * SLOW, stopper)
        assert not any('Illegal' in l for l in seen), (stopper, seen)
        if stopper == 'easy':
            # No pondering after its move.
            e.quiet(THINKING, 1.0, 'after easy')
        e.send('quit')
        e.ends(2, 'quit')
    e = gui_xboard('new', 'hard', 'st 1', 'usermove e2e4')
    ponder_on(e)
    e.send('quit')
    e.ends(1, 'quit while pondering')


@check('-gui xboard hard: no pondering on an expected reply that mates; the mate is answered as without it')
def _():
    answers = {}
    for mode in ('hard', 'easy'):
        # White's only move is Kh2, after which Rh8 mates.
        e = gui_xboard('new', mode, 'post', 'st 1', 'setboard 6r1/8/8/8/8/8/5k2/7K w - - 0 1', 'go')
        e.expect('^move h1h2$', 5, 'the only move')
        e.send('hint', 'ping 1')
        _, seen = e.expect('^pong 1$', 1, mode)
        assert 'Hint: g8h8' in seen, seen
        e.send('usermove g8h8', 'ping 2')
        _, seen = e.expect('^pong 2$', 3 * SLOW, 'the mate')
        answers[mode] = [l for l in seen if not re.match(r'^(-?\d+ -?\d+ |Search time: )', l)]
        e.send('quit')
        e.ends(2, 'quit')
    assert answers['hard'] == answers['easy'] and '**pellandor mated**' in answers['hard'], answers


@check('xboard: hard ponders only with -gui; easy turns it off')
def _():
    e = xboard()
    e.send('new', 'hard', 'post', 'st 1', 'usermove e2e4')
    e.expect('^move ', 5, 'the engine moves')
    e.quiet(THINKING, 1.0, 'without -gui')
    e.send('quit')
    e.ends(2, 'quit')
    e = gui_xboard('new', 'hard', 'easy', 'post', 'st 1', 'usermove e2e4')
    e.expect('^move ', 5, 'the engine moves')
    e.quiet(THINKING, 1.0, 'after easy')
    e.send('quit')
    e.ends(2, 'quit')


def main():
    failed = 0
    for name, case in CASES:
        start = time.monotonic()
        try:
            note = case()
            print(f'ok   {name} ({time.monotonic() - start:.1f} s){"; " + note if note else ""}')
        except AssertionError as err:
            failed += 1
            print(f'FAIL {name}: {err}')
        for e in STARTED:
            e.close()
        STARTED.clear()
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
