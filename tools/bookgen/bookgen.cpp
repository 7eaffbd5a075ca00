// Opening book generator.
//
//   bookgen pool ECOFILE STOCKFISH JOBS > pool.txt
//       Reads the named opening lines of a Scid ECO file, keeps their first 16 plies and extends
//       the shorter ones to 16 plies with a UCI engine (a few candidate moves at a fixed depth,
//       one picked by a seeded generator). Prints one line per ply sequence in coordinate moves.
//   bookgen tables pool.txt > src/book/book_lines.cpp
//       Writes every move of the pool with the engine's SAN writer, checks it, chooses the texts
//       and their repetitions of both line tables and prints the C++ source of the tables.
//
// Every choice is made by a fixed-seed generator, so both steps repeat their output exactly.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "movegen/attacks.h"
#include "movegen/generate.h"
#include "notation/parser.h"

using namespace pel;

namespace {

constexpr int kPlies = 16;
constexpr int kDepth = 9;
constexpr int kMultiPv = 3;
constexpr int kMarginCp = 35;

SANMoveParser& san() {
    static SANMoveParser parser;
    return parser;
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// A small fixed generator (splitmix64), the same on every platform.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

std::vector<Move> legalMoves(Board& b) {
    MoveList list;
    generateMoves(san().attackTables(), b, list);
    std::vector<Move> out;
    for (Move m : list) {
        b.doMove(m);
        if (legalAfterMove(san().attackTables(), b)) out.push_back(m);
        b.undoMove(m);
    }
    return out;
}

// Standard SAN as other programs write it (lenient about check marks and extra disambiguation).
Move readStandardSan(std::string tok, Board& b) {
    while (!tok.empty() && std::strchr("+#!?", tok.back())) tok.pop_back();
    const std::vector<Move> legal = legalMoves(b);
    if (tok == "O-O" || tok == "0-0" || tok == "O-O-O" || tok == "0-0-0") {
        const Castling& c = castlingsOf(b.sideToMove())[tok.size() == 3 ? 0 : 1];  // O-O, else O-O-O
        for (Move m : legal)
            if (moveFrom(m) == c.kingFrom && moveTo(m) == c.kingTo && kindOf(b.pieceAt(c.kingFrom)) == KING) return m;
        return 0;
    }
    int kind = 1;
    std::size_t i = 0;
    if (!tok.empty() && std::strchr("NBRQK", tok[0])) {
        kind = std::string("PNBRQK").find(tok[0]) + 1;
        i = 1;
    }
    int promo = 0;
    const std::size_t eq = tok.find('=');
    if (eq != std::string::npos && eq + 1 < tok.size()) {
        promo = std::string("PNBRQK").find(tok[eq + 1]) + 1;
        tok.resize(eq);
    }
    std::string rest;
    for (; i < tok.size(); ++i)
        if (tok[i] != 'x') rest += tok[i];
    if (rest.size() < 2) return 0;
    const int to = squareIndex(rest.c_str() + rest.size() - 2);
    if (to < 0) return 0;
    int wantFile = -1, wantRank = -1;
    for (std::size_t k = 0; k + 2 < rest.size(); ++k) {
        if (rest[k] >= 'a' && rest[k] <= 'h') wantFile = rest[k] - 'a';
        if (rest[k] >= '1' && rest[k] <= '8') wantRank = rest[k] - '1';
    }
    Move found = 0;
    int n = 0;
    for (Move m : legal) {
        const Square from = moveFrom(m);
        if (moveTo(m) != to || kindOf(b.pieceAt(from)) != kind) continue;
        if (wantFile >= 0 && fileOf(from) != wantFile) continue;
        if (wantRank >= 0 && rankOf(from) != wantRank) continue;
        if (promo ? !(m & PROMOTION) || kindOf(movePromotion(m)) != promo : (m & PROMOTION) != 0) continue;
        found = m;
        ++n;
    }
    return n == 1 ? found : 0;
}

Move readCoordinate(const std::string& text, Board& b) {
    for (Move m : legalMoves(b))
        if (formatPureCoordinates(m) == text) return m;
    return 0;
}

// ---------------------------------------------------------------- pool: a UCI engine as helper

struct Engine {
    pid_t pid = -1;
    FILE* in = nullptr;   // to the engine
    FILE* out = nullptr;  // from the engine

    explicit Engine(const char* path) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
        pid = fork();
        if (pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            execl(path, path, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in = fdopen(toChild[1], "w");
        out = fdopen(fromChild[0], "r");
        send("uci");
        waitFor("uciok");
        send("setoption name Threads value 1");
        send("setoption name Hash value 16");
        send("setoption name MultiPV value " + std::to_string(kMultiPv));
        send("isready");
        waitFor("readyok");
    }
    ~Engine() {
        send("quit");
        fclose(in);
        fclose(out);
        waitpid(pid, nullptr, 0);
    }
    void send(const std::string& s) {
        std::fprintf(in, "%s\n", s.c_str());
        std::fflush(in);
    }
    bool readLine(std::string& line) {
        char buf[8192];
        if (!std::fgets(buf, sizeof buf, out)) return false;
        line = buf;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        return true;
    }
    void waitFor(const char* word) {
        std::string line;
        while (readLine(line))
            if (line.rfind(word, 0) == 0) return;
        std::fprintf(stderr, "engine stopped before %s\n", word);
        std::exit(1);
    }

    struct Candidate {
        std::string move;
        int cp;
        bool mate;
    };
    // The engine's best moves at the fixed depth, best first. The hash and histories are cleared
    // first, so the answer depends on the position alone.
    std::vector<Candidate> analyse(const std::string& moves) {
        send("ucinewgame");
        send("position startpos moves " + moves);
        send("go depth " + std::to_string(kDepth));
        std::map<int, Candidate> byPv;
        std::string line;
        while (readLine(line)) {
            if (line.rfind("bestmove", 0) == 0) break;
            std::istringstream is(line);
            std::string w;
            int depth = -1, pv = 1, score = 0;
            bool mate = false, bound = false;
            std::string first;
            while (is >> w) {
                if (w == "depth") is >> depth;
                else if (w == "multipv") is >> pv;
                else if (w == "score") {
                    std::string kindWord;
                    is >> kindWord >> score;
                    mate = kindWord == "mate";
                } else if (w == "lowerbound" || w == "upperbound") bound = true;
                else if (w == "pv") {
                    is >> first;
                    break;
                }
            }
            if (depth == kDepth && !first.empty() && !bound) byPv[pv] = Candidate{first, score, mate};
        }
        std::vector<Candidate> out;
        for (auto& [k, c] : byPv) out.push_back(c);
        return out;
    }
};

std::vector<std::vector<std::string>> readEco(const char* path, int& failed) {
    std::ifstream f(path);
    std::string all, line;
    while (std::getline(f, line))
        if (line.empty() || line[0] != '#') all += line + "\n";
    std::vector<std::vector<std::string>> lines;
    failed = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t star = all.find('*', pos);
        if (star == std::string::npos) break;
        std::string rec = all.substr(pos, star - pos);
        pos = star + 1;
        const std::size_t q1 = rec.find('"');
        const std::size_t q2 = q1 == std::string::npos ? q1 : rec.find('"', q1 + 1);
        if (q2 == std::string::npos) continue;
        std::istringstream is(rec.substr(q2 + 1));
        std::string tok;
        Board b;
        std::vector<std::string> moves;
        bool ok = true;
        while (is >> tok && static_cast<int>(moves.size()) < kPlies) {
            std::size_t k = 0;
            while (k < tok.size() && (std::isdigit(static_cast<unsigned char>(tok[k])) || tok[k] == '.')) ++k;
            tok = tok.substr(k);
            if (tok.empty()) continue;
            const Move m = readStandardSan(tok, b);
            if (!m) {
                ok = false;
                break;
            }
            moves.push_back(formatPureCoordinates(m));
            b.doMove(m);
        }
        if (!ok) {
            ++failed;
            continue;
        }
        if (!moves.empty()) lines.push_back(moves);
    }
    return lines;
}

std::string firstWord(const std::vector<std::string>& moves) {
    Board b;
    return san().format(readCoordinate(moves[0], b), b);
}

// How many extensions to try per line: more where the opening files have few lines.
int variantsFor(const std::string& first) {
    if (first == "d4") return 1;
    if (first == "e4" || first == "c4") return 2;
    if (first == "Nf3") return 5;
    return 8;
}

int poolMain(const char* ecoPath, const char* enginePath, int jobs) {
    int failed = 0;
    std::vector<std::vector<std::string>> eco = readEco(ecoPath, failed);
    static const std::set<std::string> firsts = {"e4", "d4", "c4", "Nf3", "g3", "b3", "f4", "a3", "b4", "e3", "h3"};
    std::set<std::vector<std::string>> unique;
    for (auto& l : eco)
        if (firsts.count(firstWord(l))) unique.insert(l);
    std::fprintf(stderr, "ECO records read: %zu, unreadable: %d, distinct usable: %zu\n", eco.size(), failed,
                 unique.size());
    std::map<std::string, int> byFirst;
    for (auto& l : unique) byFirst[firstWord(l)]++;
    for (auto& [w, n] : byFirst) std::fprintf(stderr, "  %s: %d\n", w.c_str(), n);
    if (jobs <= 0) return 0;

    struct Job {
        std::vector<std::string> start;
        int variant;
    };
    std::vector<Job> work;
    for (auto& l : unique) {
        const int v = static_cast<int>(l.size()) >= kPlies ? 1 : variantsFor(firstWord(l));
        for (int i = 0; i < v; ++i) work.push_back(Job{l, i});
    }
    std::vector<std::string> results(work.size());
    std::map<std::string, std::vector<Engine::Candidate>> cache;
    std::mutex cacheLock;
    std::atomic<std::size_t> nextJob{0};
    std::atomic<std::size_t> done{0};
    auto worker = [&]() {
        Engine engine(enginePath);
        for (;;) {
            const std::size_t j = nextJob++;
            if (j >= work.size()) break;
            std::vector<std::string> moves = work[j].start;
            std::string joined;
            for (auto& m : moves) joined += (joined.empty() ? "" : " ") + m;
            Rng rng(fnv1a(joined + "#" + std::to_string(work[j].variant)));
            bool ok = true;
            while (static_cast<int>(moves.size()) < kPlies) {
                std::vector<Engine::Candidate> cands;
                {
                    std::lock_guard<std::mutex> g(cacheLock);
                    auto it = cache.find(joined);
                    if (it != cache.end()) cands = it->second;
                }
                if (cands.empty()) {
                    cands = engine.analyse(joined);
                    std::lock_guard<std::mutex> g(cacheLock);
                    cache[joined] = cands;
                }
                std::vector<std::string> good;
                for (auto& c : cands) {
                    if (c.mate) {
                        good.clear();
                        break;
                    }
                    if (c.cp >= cands[0].cp - kMarginCp && c.move.size() == 4) good.push_back(c.move);
                }
                if (good.empty()) {
                    ok = false;
                    break;
                }
                // The first extension follows the engine's best moves; the others pick among the
                // near-equal ones, the best move twice as likely as each of the others.
                std::size_t pick = 0;
                if (work[j].variant > 0) {
                    const std::size_t r = rng.below(good.size() + 1);
                    pick = r == 0 ? 0 : r - 1;
                }
                moves.push_back(good[pick]);
                joined += " " + good[pick];
            }
            if (ok) results[j] = std::to_string(work[j].variant) + " " + joined;
            const std::size_t d = ++done;
            if (d % 2000 == 0) std::fprintf(stderr, "%zu / %zu lines\n", d, work.size());
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    // One line per ply sequence, with the lowest variant that reached it.
    std::map<std::string, int> best;
    for (auto& r : results) {
        if (r.empty()) continue;
        const std::size_t sp = r.find(' ');
        const int v = std::atoi(r.substr(0, sp).c_str());
        const std::string seq = r.substr(sp + 1);
        auto it = best.find(seq);
        if (it == best.end() || v < it->second) best[seq] = v;
    }
    for (auto& [seq, v] : best) std::printf("%d %s\n", v, seq.c_str());
    std::fprintf(stderr, "pool lines: %zu\n", best.size());
    return 0;
}

// ---------------------------------------------------------------- tables

// SAN text of a coordinate line, written by the engine's writer; empty when a move does not
// qualify (not legal, promotion, mate or stalemate, a word too long, a word that reads back
// as another move).
std::string sanText(const std::vector<std::string>& moves) {
    Board b;
    std::string text;
    for (auto& c : moves) {
        const Move m = readCoordinate(c, b);
        if (!m || (m & PROMOTION)) return "";
        const std::string w = san().format(m, b);
        if (w.size() > 6 || san().parse(w.c_str(), b) != m) return "";
        text += w + " ";
        b.doMove(m);
        if (legalMoves(b).empty()) return "";
    }
    return text;
}

// A fixed line given in standard SAN, rewritten by the engine's writer.
std::string rewrite(const std::string& standard) {
    std::istringstream is(standard);
    std::string tok, text;
    Board b;
    while (is >> tok) {
        const Move m = readStandardSan(tok, b);
        if (!m) {
            std::fprintf(stderr, "unreadable fixed line: %s at %s\n", standard.c_str(), tok.c_str());
            std::exit(1);
        }
        text += san().format(m, b) + " ";
        b.doMove(m);
    }
    return text;
}

std::string wordsPrefix(const std::string& text, int n) {
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        pos = text.find(' ', pos);
        if (pos == std::string::npos) return text;
        ++pos;
    }
    return text.substr(0, pos);
}

struct Text {
    std::string s;
    int variant;
    std::uint64_t order;
};

struct GroupTarget {
    const char* first;
    int whiteEntries, whiteDistinct, blackEntries, blackDistinct, shared;
};

// Entries and distinct texts per first move in each table, and the texts kept in both.
const GroupTarget kTargets[] = {
    {"e4", 2345, 1809, 1507, 1238, 140},
    {"d4", 1600, 1290, 1136, 950, 110},
    {"c4", 547, 440, 288, 240, 30},
    {"Nf3", 364, 300, 251, 210, 20},
    {"g3", 22, 18, 18, 15, 3},
    {"b3", 7, 6, 4, 4, 0},
    {"f4", 3, 3, 12, 10, 0},
    {"a3", 1, 1, 1, 1, 0},
    {"b4", 0, 0, 1, 1, 0},
    {"e3", 0, 0, 1, 1, 0},
    {"h3", 0, 0, 1, 1, 0},
};

const char* const kWhiteFirst = "Nc3 d5 d4 e6 Nf3 Nf6 Bg5 Bb4 e3 h6 Bf4 a6 Ne5 c5 dxc5 Bxc5";
const char* const kBlackFirst = "Nc3 c5 Nf3 Nf6 e4 d6 g3 g6 Bg2 Bg7 O-O Nc6 d3 O-O h3 Rb8";
const char* const kBlackSecond = "Nf3 Nf6 b3 d5 Bb2 Bg4 e3 Nbd7 Be2 e6 Ne5 Nxe5 Bxe5 Bxe2 Qxe2 c6";
const char* const kMainLine = "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O";
const char* const kShortOpen = "e4 e5 Nf3 Nf6 Nxe5 d6 Nf3 Nxe4 Nc3 Bf5 Qe2";
const char* const kShortNimzo = "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 Ne2 Ba6 Ng3 d5 Qa4+";
const char* const kNimzoPrefix = "d4 Nf6 c4 e6 Nc3 Bb4 e3 b6 ";
constexpr int kMainWhite = 133, kMainBlack = 54;
constexpr int kWhiteTwoPlyLimit = 1010;  // "d4 Nf6" exactly; every other two-ply text below it
const char* const kTopTwoPly = "d4 Nf6 ";

// Picks distinct texts bucket by bucket (a bucket: the first two words) in proportion to the
// bucket sizes of the candidates.
std::map<std::string, int> bucketQuotas(const std::vector<const Text*>& cands, int want) {
    std::map<std::string, int> size, quota;
    for (auto* t : cands) size[wordsPrefix(t->s, 2)]++;
    const int n = static_cast<int>(cands.size());
    int given = 0;
    for (auto& [b, s] : size) {
        quota[b] = static_cast<int>(static_cast<long long>(want) * s / std::max(n, 1));
        given += quota[b];
    }
    // Remainders go to the largest buckets first.
    std::vector<std::pair<int, std::string>> bySize;
    for (auto& [b, s] : size) bySize.push_back({-s, b});
    std::sort(bySize.begin(), bySize.end());
    for (std::size_t i = 0; given < want && !bySize.empty(); i = (i + 1) % bySize.size()) {
        const std::string& b = bySize[i].second;
        if (quota[b] < size[b]) {
            ++quota[b];
            ++given;
        }
    }
    return quota;
}

struct Table {
    std::map<std::string, int> count;  // text -> entries
};

// Adds repetitions to the texts of a group until it holds `entries` entries. Earlier texts (in
// priority order) are more likely; a two-ply bucket never grows past `bucketCap`.
void repeat(Table& table, const std::vector<std::string>& texts, int entries, int bucketCap,
            std::map<std::string, int>& bucketEntries, const std::set<std::string>& once, Rng& rng) {
    int have = 0;
    for (auto& t : texts) have += table.count[t];
    int guard = 0;
    while (have < entries) {
        if (++guard > 10000000) {
            std::fprintf(stderr, "cannot fill a group to %d entries\n", entries);
            std::exit(1);
        }
        const std::size_t a = rng.below(texts.size()), b = rng.below(texts.size());
        const std::string& t = texts[std::min(a, b)];
        const std::string bucket = wordsPrefix(t, 2);
        if (bucketEntries[bucket] >= bucketCap || table.count[t] >= 6 || once.count(t)) continue;
        ++table.count[t];
        ++bucketEntries[bucket];
        ++have;
    }
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

int tablesMain(const char* poolPath) {
    std::ifstream f(poolPath);
    std::string line;
    std::vector<Text> pool;
    std::set<std::string> seen;
    int rejected = 0;
    while (std::getline(f, line)) {
        std::istringstream is(line);
        int variant;
        is >> variant;
        std::vector<std::string> moves;
        std::string m;
        while (is >> m) moves.push_back(m);
        if (static_cast<int>(moves.size()) != kPlies) continue;
        const std::string text = sanText(moves);
        if (text.empty()) {
            ++rejected;
            continue;
        }
        if (seen.insert(text).second) pool.push_back(Text{text, variant, fnv1a(text)});
    }
    std::fprintf(stderr, "pool texts: %zu, rejected: %d\n", pool.size(), rejected);

    const std::string whiteFirst = rewrite(kWhiteFirst), blackFirst = rewrite(kBlackFirst),
                      blackSecond = rewrite(kBlackSecond), mainLine = rewrite(kMainLine);
    for (auto [given, ours] : {std::pair<std::string, std::string>{kWhiteFirst, whiteFirst},
                               {kBlackFirst, blackFirst},
                               {kBlackSecond, blackSecond},
                               {kMainLine, mainLine},
                               {kShortOpen, rewrite(kShortOpen)}}) {
        if (given + " " != ours) {
            std::fprintf(stderr, "fixed line written differently: %s -> %s\n", given.c_str(), ours.c_str());
            return 1;
        }
    }
    rewrite(kShortNimzo);  // legal as standard SAN; kept as given

    // The book reads the next move one character after the recorded text. Where one line goes
    // on with O-O and another, after the same moves, with O-O-O, a game that castled short would
    // read "O" from the second line: keep only one of the two words after such a prefix (the
    // one of a fixed line, else the shorter).
    {
        const std::vector<std::string> fixed = {whiteFirst, blackFirst, blackSecond,
                                                mainLine,   kShortOpen, std::string(kShortNimzo) + " "};
        std::map<std::string, std::map<std::string, bool>> next;  // prefix -> word -> in a fixed line
        auto scan = [&](const std::string& t, bool isFixed) {
            for (std::size_t pos = 0, k = 0; pos < t.size(); ++k) {
                std::size_t end = t.find(' ', pos);
                if (end == std::string::npos) end = t.size();
                bool& f = next[t.substr(0, pos)][t.substr(pos, end - pos)];
                f = f || isFixed;
                pos = end + 1;
            }
        };
        for (auto& t : fixed) scan(t, true);
        for (auto& t : pool) scan(t.s, false);
        std::set<std::string> dropped;  // prefix + word
        for (auto& [prefix, ws] : next)
            for (auto& [a, aFixed] : ws)
                for (auto& [b, bFixed] : ws)
                    if (a != b && b.compare(0, a.size(), a) == 0) dropped.insert(prefix + (bFixed ? a : b) + " ");
        const std::size_t before = pool.size();
        pool.erase(std::remove_if(pool.begin(), pool.end(),
                                  [&](const Text& t) {
                                      for (auto& d : dropped)
                                          if (t.s.compare(0, d.size(), d) == 0) return true;
                                      return false;
                                  }),
                   pool.end());
        std::fprintf(stderr, "castling prefixes: %zu, texts dropped: %zu\n", dropped.size(), before - pool.size());
    }

    // Priority: engine-best extensions first, then a fixed pseudo-random order.
    std::sort(pool.begin(), pool.end(), [](const Text& a, const Text& b) {
        return a.variant != b.variant ? a.variant < b.variant : a.order < b.order;
    });

    Table white, black;
    // Fixed texts keep the number of entries given here.
    std::set<std::string> fixedTexts = {whiteFirst, blackFirst, blackSecond, mainLine, kShortOpen, kShortNimzo};
    white.count[whiteFirst] = 1;
    black.count[blackFirst] = 1;
    black.count[blackSecond] = 1;
    white.count[mainLine] = kMainWhite;
    black.count[mainLine] = kMainBlack;
    white.count[kShortOpen] = 1;
    white.count[kShortNimzo] = 1;

    auto startsWith = [](const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; };
    auto whiteOk = [&](const Text& t) { return !startsWith(t.s, kNimzoPrefix); };
    auto blackOk = [&](const Text& t) { return !startsWith(t.s, "Nf3 ") || t.s > blackSecond; };

    Rng rng(20261222);
    std::map<std::string, int> whiteBuckets, blackBuckets;
    for (auto& [t, n] : white.count) whiteBuckets[wordsPrefix(t, 2)] += n;
    for (auto& [t, n] : black.count) blackBuckets[wordsPrefix(t, 2)] += n;

    for (const GroupTarget& g : kTargets) {
        const std::string prefix = std::string(g.first) + " ";
        std::vector<std::string> wTexts, bTexts;
        int shared = 0;
        for (auto& [t, n] : white.count)
            if (startsWith(t, prefix)) wTexts.push_back(t);
        for (auto& [t, n] : black.count)
            if (startsWith(t, prefix)) {
                bTexts.push_back(t);
                if (white.count.count(t)) ++shared;
            }
        std::vector<const Text*> cands, wCands, bCands;
        for (auto& t : pool)
            if (startsWith(t.s, prefix) && !fixedTexts.count(t.s)) {
                cands.push_back(&t);
                if (whiteOk(t)) wCands.push_back(&t);
                if (blackOk(t)) bCands.push_back(&t);
            }
        const int wWant = g.whiteDistinct - static_cast<int>(wTexts.size());
        const int bWant = g.blackDistinct - static_cast<int>(bTexts.size());
        std::map<std::string, int> wQuota = bucketQuotas(wCands, wWant), bQuota = bucketQuotas(bCands, bWant);
        if (std::string(g.first) == "d4") {
            // "d4 Nf6" holds the most white entries of any two-ply text: its share of the
            // distinct texts is set so that its repetitions stay in proportion.
            int other = 0;
            for (auto& [b, q] : wQuota)
                if (b != kTopTwoPly) other += q;
            const int top = wWant - 475;  // 815 distinct in "d4 Nf6" with the fixed line, 475 in the rest
            const int rest = wWant - top;
            std::map<std::string, int> scaled;
            int given = 0;
            for (auto& [b, q] : wQuota)
                if (b != kTopTwoPly) given += (scaled[b] = other ? q * rest / other : 0);
            for (auto it = scaled.begin(); given < rest; ++it) {
                if (it == scaled.end()) it = scaled.begin();
                ++it->second;
                ++given;
            }
            scaled[kTopTwoPly] = top;
            wQuota = scaled;
        }
        std::set<std::string> taken(wTexts.begin(), wTexts.end());
        taken.insert(bTexts.begin(), bTexts.end());
        std::map<std::string, int> wUsed, bUsed;
        // Texts of both tables first, then white only, then black only.
        for (auto* t : cands) {
            if (shared >= g.shared) break;
            const std::string b = wordsPrefix(t->s, 2);
            if (!whiteOk(*t) || !blackOk(*t) || wUsed[b] >= wQuota[b] || bUsed[b] >= bQuota[b]) continue;
            wTexts.push_back(t->s);
            bTexts.push_back(t->s);
            taken.insert(t->s);
            ++wUsed[b];
            ++bUsed[b];
            ++shared;
        }
        auto fill = [&](std::vector<std::string>& texts, const std::vector<const Text*>& list, int want,
                        std::map<std::string, int>& quota, std::map<std::string, int>& used, bool strict) {
            for (int pass = 0; pass < 2; ++pass)
                for (auto* t : list) {
                    if (static_cast<int>(texts.size()) >= want) return;
                    const std::string b = wordsPrefix(t->s, 2);
                    if (taken.count(t->s) || ((pass == 0 || strict) && used[b] >= quota[b])) continue;
                    texts.push_back(t->s);
                    taken.insert(t->s);
                    ++used[b];
                }
        };
        const bool d4 = std::string(g.first) == "d4";
        fill(wTexts, wCands, g.whiteDistinct, wQuota, wUsed, d4);
        fill(bTexts, bCands, g.blackDistinct, bQuota, bUsed, false);
        if (static_cast<int>(wTexts.size()) != g.whiteDistinct || static_cast<int>(bTexts.size()) != g.blackDistinct ||
            shared != g.shared) {
            std::fprintf(stderr, "group %s: white %zu/%d black %zu/%d shared %d/%d (candidates %zu)\n", g.first,
                         wTexts.size(), g.whiteDistinct, bTexts.size(), g.blackDistinct, shared, g.shared,
                         cands.size());
            return 1;
        }
        for (auto& t : wTexts)
            if (!white.count[t]) white.count[t] = 1, ++whiteBuckets[wordsPrefix(t, 2)];
        for (auto& t : bTexts)
            if (!black.count[t]) black.count[t] = 1, ++blackBuckets[wordsPrefix(t, 2)];
        if (d4) {
            std::vector<std::string> top, rest;
            for (auto& t : wTexts) (startsWith(t, kTopTwoPly) ? top : rest).push_back(t);
            repeat(white, top, kWhiteTwoPlyLimit, kWhiteTwoPlyLimit, whiteBuckets, fixedTexts, rng);
            repeat(white, rest, g.whiteEntries - kWhiteTwoPlyLimit, kWhiteTwoPlyLimit - 10, whiteBuckets, fixedTexts,
                   rng);
        } else {
            repeat(white, wTexts, g.whiteEntries, kWhiteTwoPlyLimit - 10, whiteBuckets, fixedTexts, rng);
        }
        repeat(black, bTexts, g.blackEntries, 100000, blackBuckets, fixedTexts, rng);
    }

    // Output: every distinct text once, named; the tables point at them in byte order.
    std::set<std::string> all;
    for (auto& [t, n] : white.count)
        if (n) all.insert(t);
    for (auto& [t, n] : black.count)
        if (n) all.insert(t);
    std::map<std::string, std::string> names;
    std::printf("// Generated by tools/bookgen (see README.md, \"Opening book tables\"). Do not edit.\n");
    std::printf("// clang-format off\n");  // keep the generator's layout, 12 names a row
    std::printf("#include \"book/book.h\"\n\nnamespace pel {\n\nnamespace {\n\n");
    int k = 0;
    for (auto& t : all) {
        char name[16];
        std::snprintf(name, sizeof name, "L%04d", k++);
        names[t] = name;
        std::printf("const char %s[] = %s;\n", name, quoted(t).c_str());
    }
    std::printf("\n}  // namespace\n");
    auto emit = [&](const char* array, const char* countName, Table& table) {
        std::printf("\nconst char* const %s[] = {\n", array);
        int n = 0;
        std::string row;
        for (auto& [t, c] : table.count)  // std::map orders by byte values, as strcmp does
            for (int i = 0; i < c; ++i) {
                row += (row.empty() ? "    " : " ") + names[t] + ",";
                if (++n % 12 == 0) {
                    std::printf("%s\n", row.c_str());
                    row.clear();
                }
            }
        if (!row.empty()) std::printf("%s\n", row.c_str());
        std::printf("};\nconst int %s = %d;\n", countName, n);
        return n;
    };
    const int nw = emit("whiteBookLines", "whiteBookLineCount", white);
    const int nb = emit("blackBookLines", "blackBookLineCount", black);
    std::printf("\n}  // namespace pel\n");
    std::fprintf(stderr, "white entries %d, black entries %d, distinct texts %zu\n", nw, nb, all.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "pool") == 0) return poolMain(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "tables") == 0) return tablesMain(argv[2]);
    std::fprintf(stderr,
                 "usage: bookgen pool ECOFILE STOCKFISH JOBS > pool.txt\n"
                 "       bookgen tables POOLFILE > book_lines.cpp\n");
    return 2;
}
