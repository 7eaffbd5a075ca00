// Shared helpers for the board, move-generation, notation and evaluation tests.
// Square arithmetic and rotated-board positions are recomputed here from first principles
// so that the checks do not lean on the tables they are checking.
#pragma once
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/bittables.h"
#include "board/board.h"
#include "board/move.h"
#include "board/pieces.h"
#include "movegen/movelist.h"

namespace unit {

using pel::Move;
using pel::U64;

// The attack tables, the one set the engine shares.
inline const pel::AttackTables& tables() { return pel::AttackTables::instance(); }

// "e4" -> 35 (0 = h8, 7 = a8, 56 = h1, 63 = a1).
inline pel::Square sq(const char* name) { return static_cast<pel::Square>(8 * ('8' - name[1]) + ('h' - name[0])); }

inline std::string name(int s) { return pel::square_names[s]; }

inline U64 bit(int s) { return U64(1) << s; }

inline U64 bits(std::initializer_list<const char*> names) {
    U64 b = 0;
    for (const char* n : names) b |= bit(sq(n));
    return b;
}

inline U64 range(int lo, int hi) {
    U64 b = 0;
    for (int s = lo; s <= hi; ++s) b |= bit(s);
    return b;
}

// Rotated-board bit of a square, from the layout rules.
inline int refRl90(int s) { return 8 * (7 - (s & 7)) + (s >> 3); }
inline int refA8h1Shift(int s) {
    const int d = (s >> 3) + (s & 7);
    if (d < 7) return 15 + 7 * d;
    if (d == 7) return 0;
    return 8 * (d - 7);
}
inline int refA1h8Shift(int s) {
    const int e = (s & 7) - (s >> 3);
    if (e == 0) return 56;
    if (e > 0) return 56 - 7 * e;
    return 8 * (-e - 1);
}
inline int refA8h1Length(int s) {
    const int d = (s >> 3) + (s & 7);
    return d <= 7 ? d + 1 : 15 - d;
}
inline int refA1h8Length(int s) {
    const int e = (s & 7) - (s >> 3);
    return e >= 0 ? 8 - e : 8 + e;
}
// Position along the diagonal, counted from its lowest-index square (the one with the smallest row).
inline int refA8h1Pos(int s) {
    const int r = s >> 3, d = r + (s & 7);
    return d <= 7 ? r : r - (d - 7);
}
inline int refA1h8Pos(int s) {
    const int r = s >> 3, e = (s & 7) - r;
    return e >= 0 ? r : r + e;
}
inline int refA8h1(int s) { return refA8h1Shift(s) + refA8h1Pos(s); }
inline int refA1h8(int s) { return refA1h8Shift(s) + refA1h8Pos(s); }

inline U64 permute(U64 occ, int (*map)(int)) {
    U64 out = 0;
    for (int s = 0; s < 64; ++s)
        if (occ & bit(s)) out |= bit(map(s));
    return out;
}

// Squares reached from s by stepping (dr, dc) until the edge, stopping after the first occupied square.
inline U64 ray(int s, int dr, int dc, U64 occ) {
    U64 out = 0;
    int r = (s >> 3) + dr, c = (s & 7) + dc;
    while (r >= 0 && r < 8 && c >= 0 && c < 8) {
        const int t = 8 * r + c;
        out |= bit(t);
        if (occ & bit(t)) break;
        r += dr;
        c += dc;
    }
    return out;
}
inline U64 refRank(int s, U64 occ) { return ray(s, 0, 1, occ) | ray(s, 0, -1, occ); }
inline U64 refFile(int s, U64 occ) { return ray(s, 1, 0, occ) | ray(s, -1, 0, occ); }
// a8-h1 direction: index steps of 7 (row +1, column -1).
inline U64 refA8h1Dir(int s, U64 occ) { return ray(s, 1, -1, occ) | ray(s, -1, 1, occ); }
// a1-h8 direction: index steps of 9 (row +1, column +1).
inline U64 refA1h8Dir(int s, U64 occ) { return ray(s, 1, 1, occ) | ray(s, -1, -1, occ); }

inline U64 refLeaper(int s, bool king) {
    U64 out = 0;
    const int r = s >> 3, c = s & 7;
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
            const int rr = r + dr, cc = c + dc;
            if (rr < 0 || rr > 7 || cc < 0 || cc > 7) continue;
            const bool hit = king ? ((dr || dc) && dr * dr <= 1 && dc * dc <= 1) : (dr * dr + dc * dc == 5);
            if (hit) out |= bit(8 * rr + cc);
        }
    return out;
}

// Squares attacked by one side, square by square from the piece codes (pawns never on their last rank).
inline U64 refAttacked(const pel::Board& b, bool white) {
    const U64 occ = b.occupied[pel::WHITE] | b.occupied[pel::BLACK];
    U64 out = 0;
    for (pel::Square s = pel::H8; s <= pel::A1; ++s) {
        const pel::Piece p = b.pieceAt(s);
        if (p == pel::EMPTY || (pel::colourOf(p) == pel::WHITE) != white) continue;
        const int r = s >> 3, c = s & 7;
        switch (pel::kindOf(p)) {
            case pel::PAWN: {
                const int rr = white ? r - 1 : r + 1;
                if (rr >= 0 && rr < 8) {
                    if (c > 0) out |= bit(8 * rr + c - 1);
                    if (c < 7) out |= bit(8 * rr + c + 1);
                }
                break;
            }
            case pel::KNIGHT: out |= refLeaper(s, false); break;
            case pel::BISHOP: out |= refA8h1Dir(s, occ) | refA1h8Dir(s, occ); break;
            case pel::ROOK: out |= refRank(s, occ) | refFile(s, occ); break;
            case pel::QUEEN: out |= refA8h1Dir(s, occ) | refA1h8Dir(s, occ) | refRank(s, occ) | refFile(s, occ); break;
            case pel::KING: out |= refLeaper(s, true); break;
            case pel::NO_KIND: break;
        }
    }
    return out;
}

// Move word built field by field.
constexpr Move W(int piece, int from, int to, int captured = 0, int promotion = 0, Move extra = 0) {
    return (static_cast<Move>(piece) << 28) | (static_cast<Move>(from) << 6) | static_cast<Move>(to) |
           (static_cast<Move>(captured) << 12) | (static_cast<Move>(promotion) << 16) | extra;
}
constexpr Move CAP = pel::CAPTURE;
constexpr Move PRO = pel::PROMOTION;
constexpr Move EP = pel::EN_PASSANT;
constexpr Move CWK = pel::CLEARS_WHITE_KINGSIDE;
constexpr Move CWQ = pel::CLEARS_WHITE_QUEENSIDE;
constexpr Move CBK = pel::CLEARS_BLACK_KINGSIDE;
constexpr Move CBQ = pel::CLEARS_BLACK_QUEENSIDE;

// Readable form of a word for failure messages: "6:e1-g1 c0 p0 [wk wq]".
inline std::string describe(Move m) {
    std::string s = std::to_string(m >> 28) + ":" + name((m >> 6) & 63) + "-" + name(m & 63) + " c" +
                    std::to_string((m >> 12) & 15) + " p" + std::to_string((m >> 16) & 15) + " [";
    if (m & pel::CAPTURE) s += " x";
    if (m & pel::PROMOTION) s += " =";
    if (m & pel::EN_PASSANT) s += " ep";
    if (m & pel::CLEARS_WHITE_KINGSIDE) s += " wk";
    if (m & pel::CLEARS_WHITE_QUEENSIDE) s += " wq";
    if (m & pel::CLEARS_BLACK_KINGSIDE) s += " bk";
    if (m & pel::CLEARS_BLACK_QUEENSIDE) s += " bq";
    if (m & (1u << 27)) s += " bit27";
    return s + " ]";
}

inline std::vector<std::string> describeAll(const pel::MoveList& l) {
    std::vector<std::string> out;
    for (Move m : l) out.push_back(describe(m));
    return out;
}
inline std::vector<std::string> describeAll(const std::vector<Move>& l) {
    std::vector<std::string> out;
    for (Move m : l) out.push_back(describe(m));
    return out;
}

inline pel::Board fen(const char* text) {
    pel::Board b;
    b.setPositionWithString(text);
    return b;
}

// Piece code per square, read from the piece boards alone.
inline int codeFromBitboards(const pel::Board& b, int s) {
    for (int code = pel::W_PAWN; code <= pel::B_KING; ++code)
        if (b.pieces[code] & bit(s)) return code;
    return 0;
}

// Everything that make/unmake must restore: the two occupancies, the rotated boards and the
// twelve piece boards, then the flags, the en passant stack and the mailbox.
struct Snapshot {
    static constexpr int kBoards = 17;
    U64 boards[kBoards];
    int flags;
    std::vector<std::uint8_t> enPassantStack;
    int codes[64];

    explicit Snapshot(const pel::Board& b)
        : boards{b.occupied[pel::WHITE], b.occupied[pel::BLACK], b.occupiedRl90, b.occupiedA8h1, b.occupiedA1h8},
          flags(b.flags), enPassantStack(b.enPassantStack) {
        for (int code = pel::W_PAWN; code <= pel::B_KING; ++code) boards[4 + code] = b.pieces[code];
        for (pel::Square s = pel::H8; s <= pel::A1; ++s) codes[s] = b.pieceAt(s);
    }
};

inline ::testing::AssertionResult sameState(const Snapshot& a, const Snapshot& b) {
    static const char* const names[Snapshot::kBoards] = {
        "occupied[WHITE]",  "occupied[BLACK]",  "occupiedRl90",   "occupiedA8h1",    "occupiedA1h8",   "pieces[W_PAWN]",
        "pieces[W_KNIGHT]", "pieces[W_BISHOP]", "pieces[W_ROOK]", "pieces[W_QUEEN]", "pieces[W_KING]", "pieces[B_PAWN]",
        "pieces[B_KNIGHT]", "pieces[B_BISHOP]", "pieces[B_ROOK]", "pieces[B_QUEEN]", "pieces[B_KING]"};
    for (int i = 0; i < Snapshot::kBoards; ++i)
        if (a.boards[i] != b.boards[i]) {
            char buf[128];
            std::snprintf(buf, sizeof buf, "%s: %016llx vs %016llx", names[i],
                          static_cast<unsigned long long>(a.boards[i]), static_cast<unsigned long long>(b.boards[i]));
            return ::testing::AssertionFailure() << buf;
        }
    if (a.flags != b.flags) return ::testing::AssertionFailure() << "flags " << a.flags << " vs " << b.flags;
    if (a.enPassantStack != b.enPassantStack)
        return ::testing::AssertionFailure()
               << "en passant stack depth " << a.enPassantStack.size() << " vs " << b.enPassantStack.size();
    for (int s = 0; s < 64; ++s)
        if (a.codes[s] != b.codes[s])
            return ::testing::AssertionFailure() << "pieceAt(" << name(s) << ") " << a.codes[s] << " vs " << b.codes[s];
    return ::testing::AssertionSuccess();
}

// Invariants of a position: disjoint piece boards that make up their colour's occupancy, no
// squares under the codes that are no piece, one consistent pieceAt, rotated boards equal to the
// permuted occupancy.
inline ::testing::AssertionResult consistent(const pel::Board& b) {
    if (b.occupied[pel::WHITE] & b.occupied[pel::BLACK]) return ::testing::AssertionFailure() << "colours overlap";
    U64 seen = 0, colour[2] = {0, 0};
    for (int code = pel::W_PAWN; code <= pel::B_KING; ++code) {
        if (seen & b.pieces[code]) return ::testing::AssertionFailure() << "piece board " << code << " overlaps";
        seen |= b.pieces[code];
        colour[pel::colourOf(static_cast<pel::Piece>(code))] |= b.pieces[code];
    }
    if (colour[pel::WHITE] != b.occupied[pel::WHITE] || colour[pel::BLACK] != b.occupied[pel::BLACK])
        return ::testing::AssertionFailure() << "piece boards differ from their occupancy";
    for (int code : {0, 13, 14, 15})
        if (b.pieces[code]) return ::testing::AssertionFailure() << "squares under code " << code;
    const U64 occ = b.occupied[pel::WHITE] | b.occupied[pel::BLACK];
    if (b.occupiedRl90 != permute(occ, refRl90)) return ::testing::AssertionFailure() << "occupiedRl90 stale";
    if (b.occupiedA8h1 != permute(occ, refA8h1)) return ::testing::AssertionFailure() << "occupiedA8h1 stale";
    if (b.occupiedA1h8 != permute(occ, refA1h8)) return ::testing::AssertionFailure() << "occupiedA1h8 stale";
    for (pel::Square s = pel::H8; s <= pel::A1; ++s)
        if (b.pieceAt(s) != codeFromBitboards(b, s))
            return ::testing::AssertionFailure()
                   << "pieceAt(" << name(s) << ") = " << b.pieceAt(s) << ", bitboards say " << codeFromBitboards(b, s);
    return ::testing::AssertionSuccess();
}

// Runs f and returns what it wrote to standard output.
template <class F>
std::string captureStdout(F&& f) {
    ::testing::internal::CaptureStdout();
    f();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Text placed at the very end of a readable page followed by an inaccessible one (reading past
// the terminating zero faults), or at the very start of a page preceded by an inaccessible one
// (reading before the first character faults).
class GuardedText {
public:
#ifdef _WIN32
    GuardedText() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, 3 * page_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old;
        if (base_ && !(VirtualProtect(base_, page_, PAGE_NOACCESS, &old) &&
                       VirtualProtect(base_ + 2 * page_, page_, PAGE_NOACCESS, &old))) {
            VirtualFree(base_, 0, MEM_RELEASE);
            base_ = nullptr;
        }
    }
    ~GuardedText() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
#else
    GuardedText() {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* p = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
        if (base_) {
            mprotect(base_, page_, PROT_NONE);
            mprotect(base_ + 2 * page_, page_, PROT_NONE);
        }
    }
    ~GuardedText() {
        if (base_) munmap(base_, 3 * page_);
    }
#endif
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;
    bool ok() const { return base_ != nullptr; }
    const char* place(const char* text) {
        const std::size_t n = std::strlen(text) + 1;
        char* dst = base_ + 2 * page_ - n;
        std::memcpy(dst, text, n);
        return dst;
    }
    const char* placeAtStart(const char* text) {
        char* dst = base_ + page_;
        std::memcpy(dst, text, std::strlen(text) + 1);
        return dst;
    }

private:
    std::size_t page_ = 0;
    char* base_ = nullptr;
};

// Deterministic generator for random walks (independent of rand()).
struct Lcg {
    std::uint64_t state;
    explicit Lcg(std::uint64_t seed) : state(seed) {}
    unsigned next(unsigned n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>((state >> 33) % n);
    }
};

// A handful of varied positions: castling, en passant set-ups, promotions, open lines.
inline const std::vector<const char*>& samplePositions() {
    static const std::vector<const char*> v = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "rnb1k3/1P6/8/8/8/8/8/4K3 w q - 0 1",
        "r3k2r/8/8/8/8/8/1p6/R3K2R b KQkq - 0 1",
        "4k3/1P4p1/8/3pP3/8/8/1p4P1/4K3 w - - 0 1",
    };
    return v;
}

}  // namespace unit
