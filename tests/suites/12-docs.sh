#!/usr/bin/env bash
# The documents against the program: the version in CMakeLists.txt, NEWS, README, the manual page
# and the engine's own output; the switches that README, the manual page and the engine's usage
# text describe; the README's terminal session against a live one (times and speeds aside).
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ python3
build_engine build
ENGINE=$ROOT/build/pellandor

python3 - "$ROOT" "$ENGINE" <<'PY'
import datetime, re, subprocess, sys
from pathlib import Path

root, engine = Path(sys.argv[1]), sys.argv[2]
sys.path.insert(0, str(root / "tests/e2e"))
from transcript import mask  # the timing figures, masked as the transcripts mask them
readme = (root / "README.md").read_text()
manpage = (root / "doc/pellandor.6").read_text()
faults = []

def run(args, text):
    return subprocess.run([engine, *args], input=text, capture_output=True, text=True, timeout=120).stdout

# The version: one number everywhere.
version = re.search(r"^project\(Pellandor VERSION ([0-9.]+)", (root / "CMakeLists.txt").read_text(), re.M).group(1)
banner = run([], "quit\n")
places = {
    "NEWS (newest entry)": re.search(r"^([0-9][0-9.]*) \(", (root / "NEWS").read_text(), re.M).group(1),
    "manual page .TH": re.search(r'^\.TH PELLANDOR 6 \S+ "Pellandor ([0-9.]+)"', manpage, re.M).group(1),
    "manual page banner": re.search(r'^\.B "Pellandor Chess Engine, V([0-9.]+) QZ"', manpage, re.M).group(1),
    "engine banner": re.search(r"^Pellandor Chess Engine, V([0-9.]+) QZ$", banner, re.M).group(1),
    "engine myname": re.search(r'feature myname="Pellandor ([0-9.]+) QZ"',
                               run([], "protover 2\nquit\n")).group(1),
}
for name in sorted(set(re.findall(r"pellandor[_-]([0-9][0-9.]*[0-9])[_-]", readme))):
    places[f"README file name {name}"] = name
for where, found in places.items():
    if found != version:
        faults.append(f"version {found} in {where}, {version} in CMakeLists.txt")

# The switches: those of the usage text are those that README and the manual page describe.
usage = subprocess.run([engine, "--help"], capture_output=True, text=True, timeout=30)
if usage.returncode != 0 or not usage.stdout.startswith("Usage: pellandor"):
    faults.append(f"--help: status {usage.returncode}, output {usage.stdout[:40]!r}")
help_switches = set()
for line in usage.stdout.splitlines():
    m = re.match(r"^  (-[-a-z]+(?:, -[-a-z]+)*)(?: [A-Z])?  ", line)
    if m:
        help_switches.update(m.group(1).split(", "))
section = re.search(r"^## Command-line switches\n(.*?)^## ", readme, re.M | re.S).group(1)
# Every switch that the section names (`-book`, `-bookseed N`, ...), described or mentioned.
readme_switches = set(re.findall(r"`(-[-a-z]+)(?: [A-Z]+)?`", section))
def man_words(text):
    return set(w.replace("\\-", "-") for w in re.findall(r"(?<![a-z\\])(?:\\-)+[a-z]+", text))
options = re.search(r"^\.SH OPTIONS\n(.*?)^\.SH ", manpage, re.M | re.S).group(1)
man_tags = set()
for tag in re.findall(r"^\.(?:TP|TQ)\n(\.B[IR]? .*)$", options, re.M):
    man_tags |= man_words(re.sub(r'"[^"]*"', " ", tag))  # quoted: arguments and punctuation
synopsis = man_words(re.search(r"^\.SH SYNOPSIS\n(.*?)^\.SH ", manpage, re.M | re.S).group(1))
if len(help_switches) < 5:
    faults.append(f"--help lists only {sorted(help_switches)}")
for where, found in (("README's switch list", readme_switches), ("the manual page's OPTIONS", man_tags),
                     ("the manual page's SYNOPSIS", synopsis)):
    if found != help_switches:
        faults.append(f"{where}: {sorted(found)}; --help: {sorted(help_switches)}")
version_line = run(["--version"], "")
if version_line != f"Pellandor {version} QZ\n":
    faults.append(f"--version prints {version_line!r}, the version is {version}")

# The README's session: the same lines as a live run of its input, but for the times.
block = re.search(r"^### A session at the terminal\n.*?^```\n(.*?)^```$", readme, re.M | re.S).group(1)
live = run([], "st 0\nshow\nshowmoves\nusermove e2e4\nbenchmark\nquit\n")
live = live[live.index("\n\n") + 1:]  # from the empty line that ends the banner
want, got = mask(block).splitlines(), mask(live).splitlines()
if want != got:
    for i, (a, b) in enumerate(zip(want + [""] * len(got), got + [""] * len(want))):
        if a != b:
            faults.append(f"README session line {i + 1}: {a!r}, the engine prints {b!r}")
            break

# The manual page: its date is not older than its last change (its last commit, or today when
# the work tree changes it).
th_date = re.search(r"^\.TH PELLANDOR 6 (\S+) ", manpage, re.M).group(1)
def git(*args):
    return subprocess.run(["git", "-C", str(root), *args], capture_output=True, text=True)
if git("rev-parse", "--git-dir").returncode == 0:
    if git("status", "--porcelain", "--", "doc/pellandor.6").stdout.strip():
        changed = datetime.date.today().isoformat()
    else:
        changed = git("log", "-1", "--format=%cs", "--", "doc/pellandor.6").stdout.strip()
    if changed and th_date < changed:
        faults.append(f"manual page dated {th_date}, changed on {changed}")

# Its level example, against the engine with and without -safetime (-listen: quit ends the search).
example = re.search(r'^\.B "(level [^"]*)"\nand\n\.B "(time \d+)"\nprint\n\.B "(tl [^"]*)"\n'
                    r'and allot (\d+) seconds:\n\.B "(Searching during \d+ seconds\.)"\n'
                    r'With\n\.BR \\-safetime ,\n[^\n]*\n?[^\n]*the line says (\d+) seconds\.', manpage, re.M)
if not example:
    faults.append("manual page: no level example (level, time, tl line, allotment, -safetime) found")
else:
    level, clock, tl, allot, searching, safe = example.groups()
    session = f"{level}\n{clock}\ngo\nquit\n"
    plain = run(["-listen"], session).splitlines()
    with_safetime = run(["-listen", "-safetime"], session).splitlines()
    if tl not in plain or searching not in plain or searching != f"Searching during {allot} seconds.":
        faults.append(f"manual page: {level}, {clock}: says {tl!r}, {searching!r}; the engine prints "
                      f"{[l for l in plain if l.startswith(('tl ', 'Searching'))]}")
    if f"Searching during {safe} seconds." not in with_safetime:
        faults.append(f"manual page: with -safetime it says {safe} seconds; the engine prints "
                      f"{[l for l in with_safetime if l.startswith('Searching')]}")

# What it says of interrupting a search holds with -listen too: every sentence that speaks of
# interrupting names -listen.
def man_text(page):
    words = []
    for line in page.splitlines():
        if line.startswith('.\\"'):
            continue
        if line.startswith("."):
            line = line.split(" ", 1)[1] if " " in line else ""
        words.append(line.replace('"', "").replace("\\-", "-").replace("\\fB", "").replace("\\fR", "")
                     .replace("\\fI", "").replace("\\&", ""))
    return re.sub(r"\s+", " ", " ".join(words))
for sentence in re.split(r"(?<=\.) ", man_text(manpage)):
    if re.search(r"interrupt", sentence, re.I) and "-listen" not in sentence:
        faults.append(f"manual page: {sentence!r} leaves -listen out")

# doc/HACKING.md: the ranks are those tests/layers.py enforces, and every file, test and
# transcript it names exists.
hacking = (root / "doc/HACKING.md").read_text()
layers = re.search(r"RANK = (\{[^}]*\})", (root / "tests/layers.py").read_text()).group(1)
ranks = {m.group(2): int(m.group(1)) for m in re.finditer(r"^\| (\d) \| `(\w+)/` \|", hacking, re.M)}
if ranks != eval(layers):
    faults.append(f"doc/HACKING.md: ranks {ranks}, tests/layers.py has {layers}")
gtests = set()
suite = None
for line in subprocess.run([str(Path(engine).parent / "pellandor-tests"), "--gtest_list_tests"],
                           capture_output=True, text=True).stdout.splitlines():
    if not line.startswith(" "):
        suite = line.strip().rstrip(".")
        gtests.add(suite + ".*")
    else:
        gtests.add(f"{suite}.{line.split()[0]}")
cases = {p.stem for p in (root / "tests/e2e/cases").glob("*.in")}
for name in re.findall(r"`([^`\s]+)`", hacking):
    if "/" in name and re.match(r"^[\w./-]+$", name) and not name.startswith(("-", "..")):
        if not any((base / name).exists() for base in (root, root / "src", root / "tests")):
            faults.append(f"doc/HACKING.md names {name}, which does not exist")
    elif re.match(r"^[A-Z]\w+\.(\*|[A-Z]\w+)$", name) and name not in gtests:
        faults.append(f"doc/HACKING.md names the test {name}, which does not exist")
for row in re.findall(r"transcripts? ((?:`\w+`(?:, )?)+)", hacking):
    for name in re.findall(r"`(\w+)`", row):
        if name not in cases:
            faults.append(f"doc/HACKING.md names the transcript {name}, which does not exist")

for f in faults:
    print("FAIL: " + f)
if not faults:
    print(f"ok: version {version} in {len(places) + 2} places; switches {' '.join(sorted(help_switches))} "
          "in --help, README and the manual page; README session matches a live run; the manual page's "
          f"date ({th_date}), level example ({allot} s, {safe} s with -safetime) and what it says of -listen; "
          "doc/HACKING.md's ranks, files, tests and transcripts")
sys.exit(1 if faults else 0)
PY
