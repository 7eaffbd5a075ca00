#!/usr/bin/python3
"""Drives Debian's pychess through its own modules, as its windows do, and prints what it saw as JSON.

  pychess-run.py startup
      pychess's start: the engine discoverer reads engines.json and the plugin files, drops and
      probes engines, saves engines.json. Prints the plugin entries it read and the engines it lists.
  pychess-run.py add PATH PROTOCOL PARAMETERS
      Edit > Engines > New with the file PATH (pychess probes UCI, then xboard), the Protocol
      box set to PROTOCOL ("detected": left as pychess chose), PARAMETERS typed into Parameters,
      then Save. Prints the saved entry.
  pychess-run.py play NAME PLIES SECONDS PONDER
      Game > New Game with the engine NAME on both sides (SECONDS each, no increment) and NAME as
      the Hint and the Spy analyzer (Preferences > Hints), stopped after PLIES plies. PONDER
      "ponder" lets the players ponder as pychess lets an engine that plays a person (strength 20),
      "noponder" as in its games between engines. Every line an analyzer sends is read as the
      Hints pane reads it. Prints the game, the ponder commands and the analysis.

pychess keeps its settings under $XDG_CONFIG_HOME/pychess and its data under $XDG_DATA_HOME: the
caller points them at a scratch folder. pychess's log there has every line to and from the engines.
Run with Debian's python3, which has pychess's modules.
"""
import asyncio
import json
import logging
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib  # noqa: E402

from pychess.System import conf  # noqa: E402
from pychess.Players import CECPEngine, UCIEngine  # noqa: E402
from pychess.Players.engineNest import discoverer, is_uci, is_cecp  # noqa: E402
from pychess.Utils import const  # noqa: E402
from pychess.Utils.const import (WHITE, BLACK, HINT, SPY, RUNNING, ANALYZING, CASTLE_KK,  # noqa: E402
                                 reprResult)
from pychess.Utils.GameModel import GameModel  # noqa: E402
from pychess.Utils.TimeModel import TimeModel  # noqa: E402
from pychess.Utils.Move import listToMoves, toAN  # noqa: E402
from pychess.Utils.lutils.lmove import ParsingError  # noqa: E402
from pychess.Variants.normal import NormalBoard  # noqa: E402


def reason_name(reason):
    """The name of a game-end reason in pychess's constants (DRAW_REPETITION, WON_CALLFLAG ...)."""
    kinds = ("DRAW_", "WON_", "WHITE_", "BLACK_", "ABORTED_", "ADJOURNED_", "DISCONNECTED", "UNKNOWN_")
    names = [n for n in dir(const) if n.startswith(kinds) and getattr(const, n) == reason]
    return names[0] if names else str(reason)


def same_move(written, made, color):
    """Whether the move an engine wrote (e2e4, e2-e4, e4xd5, O-O ...) is the move pychess made (e1g1 form)."""
    rank = "1" if color == WHITE else "8"
    castle = {"O-O": "e%sg%s" % (rank, rank), "O-O-O": "e%sc%s" % (rank, rank)}
    return castle.get(written, written.replace("-", "").replace("x", "").lower()) == made


def record_reads(module, reads):
    """Records every move that pychess's engine module reads from an engine (moves, ponder moves):
    the text, the move pychess made of it and the side to move."""
    parse = module.parseAny

    def reading(board, text):
        move = parse(board, text)
        reads.append({"ply": board.ply, "written": text, "color": board.color,
                      "made": toAN(board, move, short=True, castleNotation=CASTLE_KK)})
        return move
    module.parseAny = reading


def count_commands(write, counts):
    """write, counting the lines that start with one of the keys of counts."""
    def counted(text):
        for command in counts:
            if text.startswith(command):
                counts[command] += 1
        write(text)
    return counted


def brief(engine):
    return {k: engine.get(k) for k in ("name", "protocol", "command", "args", "analyze", "recheck")} | {
        "options": sorted(o["name"] for o in engine.get("options", []))}


async def discovered():
    """Runs pychess's discovery (as its start-up dialog does) until every engine has been probed."""
    done = asyncio.Event()
    discoverer.connect("all_engines_discovered", lambda *_: done.set())
    discoverer.discover()
    await asyncio.wait_for(done.wait(), 120)


async def startup():
    # What the discoverer took from the plugin files: the entries without a command yet.
    read = [e["name"] for e in discoverer.engines if "command" not in e]
    await discovered()
    discoverer.save()
    return {"plugin_entries": read,
            "listed": [{k: e.get(k) for k in ("name", "protocol", "command", "args")}
                       for e in discoverer.getEngines()]}


async def add(path, protocol, parameters):
    await discovered()  # the dialog opens on a discovered list
    binname = os.path.basename(path)
    # New: the protocol pychess tries first, as in enginesDialog.add().
    refeng = discoverer.getReferencedEngine(binname)
    checkers = [is_uci, is_cecp]
    if refeng is not None and refeng["protocol"] == "xboard":
        checkers.reverse()
    found = None
    for checker in checkers:
        if checker([path]):
            found = "uci" if checker is is_uci else "xboard"
            break
    if found is None:
        return {"error": "pychess: there is something wrong with this executable"}
    discoverer.addEngine(binname, path, found, None, None)
    engine = discoverer.getEngineByName(binname)
    # The Protocol box (enginesDialog.protocol_changed): probed again, then rediscovered.
    if protocol != "detected" and protocol != found:
        if not (is_uci if protocol == "uci" else is_cecp)([path]):
            return {"error": "pychess refused the protocol " + protocol}
        engine["protocol"] = protocol
    engine["recheck"] = True
    # The Parameters field (enginesDialog.args_changed).
    engine["args"] = parameters.split()
    await discovered()
    discoverer.save()
    return {"detected": found, "engine": brief(discoverer.getEngineByName(binname))}


class Pane:
    """The Hints pane's part for one analyzer (bookPanel.EngineAdvisor): it hands the analyzer each
    position the board shows (the game's last, as the game goes on) and reads its lines."""

    def __init__(self, analyzer, model):
        self.analyzer = analyzer
        self.accepted = {}   # ply of the analysed board -> lines shown
        self.rejected = []   # lines the pane ignores
        self.misread = []    # lines the pane shows with other moves than the engine wrote
        analyzer.connect("analyze", self.on_analyze)
        model.connect("game_changed", lambda m, ply: analyzer.setBoard(m.getBoardAtPly(ply)))

    def on_analyze(self, engine, analysis):
        for line in analysis:
            if line is None:
                continue
            ply, movstrs, score, depth, nps = line
            board = engine.board.clone()
            try:
                pv = listToMoves(board, movstrs, validate=True)
            except ParsingError:
                self.rejected.append(" ".join(movstrs))
                continue
            if pv:
                shown = []
                same = len(pv) == len(movstrs)
                for written, move in zip(movstrs, pv):
                    shown.append(toAN(board, move, short=True, castleNotation=CASTLE_KK))
                    same = same and same_move(written, shown[-1], board.color)
                    board = board.move(move)
                if not same:
                    self.misread.append({"written": " ".join(movstrs), "shown": " ".join(shown)})
                self.accepted.setdefault(engine.board.ply, []).append(
                    {"depth": depth, "score": score, "pv": " ".join(shown)})


async def play(name, plies, seconds, ponder):
    await discovered()
    engine = discoverer.getEngineByName(name)
    if engine is None:
        return {"error": "pychess does not list " + name}
    # Preferences > Hints: the engine analyses for the player to move (Hint) and for the other (Spy).
    conf.set("analyzer_check", True)
    conf.set("inv_analyzer_check", True)
    conf.set("ana_combobox", engine["md5"])
    conf.set("inv_ana_combobox", engine["md5"])
    # Every move from the engines: pychess's own book plays the first plies otherwise.
    conf.set("book_depth_max", 0)
    model = GameModel(TimeModel(seconds, 0), NormalBoard)
    # Game > New Game (newGameDialog): strength 20; pondering off between engines.
    players = [await discoverer.initPlayerEngine(engine, color, 20, NormalBoard, seconds, 0, 0,
                                                 ponder != "ponder") for color in (WHITE, BLACK)]
    model.setPlayers(players)
    # The moves the engines wrote, to hold against the moves pychess made of them, and the
    # pondering commands pychess gave them.
    reads = []
    for module in (UCIEngine, CECPEngine):
        record_reads(module, reads)
    told = {"go ponder": 0, "ponderhit": 0, "hard": 0, "easy": 0}
    for player in players:
        player.engine.write = count_commands(player.engine.write, told)
    await model.start_analyzer(HINT)
    await model.start_analyzer(SPY)
    panes = {kind: Pane(model.spectators[kind], model) for kind in (HINT, SPY) if kind in model.spectators}

    ended = asyncio.Event()
    model.connect("game_ended", lambda *_: ended.set())
    model.connect("game_changed", lambda m, ply: ply >= plies and ended.set())
    model.start()
    try:
        await asyncio.wait_for(ended.wait(), plies * seconds + 60)
    except asyncio.TimeoutError:
        pass
    made = [toAN(model.boards[i], m, short=True, castleNotation=CASTLE_KK) for i, m in enumerate(model.moves)]
    ply_stopped = model.ply
    await asyncio.sleep(1)  # the analyzers' lines on the last position
    result = {
        "plies": ply_stopped,
        "moves": made[:ply_stopped],
        "moves_read": len(reads),
        "mismatches": [r for r in reads if not same_move(r["written"], r["made"], r["color"])],
        "running": model.status == RUNNING,
        "status": reprResult[model.status],
        "reason": reason_name(model.reason) if model.status != RUNNING else "",
        "clocks": [round(model.timemodel.getPlayerTime(c), 1) for c in (WHITE, BLACK)],
        "commands": [p.engine.argv for p in players],
        "ponder_commands": told,
        "analyzers": {},
    }
    for kind, pane in panes.items():
        a = result["analyzers"][kind] = {
            "mode": "analyzing" if pane.analyzer.mode == ANALYZING else "inverse",
            "plies_with_lines": sorted(pane.accepted),
            "lines": sum(len(v) for v in pane.accepted.values()),
            "rejected": len(pane.rejected),
            "rejected_sample": pane.rejected[:3],
            "misread": len(pane.misread),
            "misread_sample": pane.misread[:3],
            "last": pane.accepted[max(pane.accepted)][-1] if pane.accepted else None,
        }
        a["summary"] = "%d lines on %d positions (%d misread), %d refused, last %s" % (
            a["lines"], len(a["plies_with_lines"]), a["misread"], a["rejected"], a["last"])
    try:
        model.terminate()
    except TypeError:  # pychess 1.0.3's engines' end() calls wait_signal.cancel() with an argument
        pass
    for p in players + list(model.spectators.values()):
        p.engine.terminate()
    await asyncio.sleep(0.5)
    return result


def main():
    mode = sys.argv[1]
    # pychess's log (under $XDG_DATA_HOME/pychess) with every line to and from the engines.
    logging.getLogger().setLevel(logging.DEBUG)
    loop = asyncio.get_event_loop()
    context = GLib.MainContext.default()

    def glib_update():  # pychess's own way of serving GLib timers from asyncio
        while context.pending():
            context.iteration(False)
        loop.call_later(0.01, glib_update)

    glib_update()
    if mode == "startup":
        job = startup()
    elif mode == "add":
        job = add(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == "play":
        job = play(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    else:
        sys.exit("unknown mode " + mode)
    result = loop.run_until_complete(job)
    print(json.dumps(result, indent=1))
    sys.exit(1 if "error" in result else 0)


if __name__ == "__main__":
    main()
