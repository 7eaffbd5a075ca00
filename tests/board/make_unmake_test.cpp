// Making and unmaking moves; the board picture.
#include <algorithm>
#include <memory>

#include "board/unit_support.h"
#include "eval/evaluator.h"
#include "movegen/generate.h"

using namespace pel;
using namespace unit;

namespace {

// Copies the generated moves into a vector, so callers can loop over them while the board changes
// and can pick one by index. The moves are pseudo-legal and may take a king, so a caller that goes
// on playing has to test for a missing king itself.
std::vector<Move> generated(const Board& b) {
    MoveList l;
    generateMoves(tables(), b, l);
    return std::vector<Move>(l.begin(), l.end());
}

// Makes m, checks the board's invariants and the landing square, unmakes it, checks full restoration.
::testing::AssertionResult roundTrip(Board& b, Move m) {
    // Taken before doMove, as the reference for the stack size, the side to move and the final
    // comparison.
    const Snapshot before(b);
    b.doMove(m);
    if (auto r = consistent(b); !r) return r << " after doMove " << describe(m);
    // Each move pushes one entry whatever its kind, because undoMove pops one without looking at
    // the kind. A move that pushed nothing would leave every earlier undo with the wrong entry.
    if (b.enPassantStack.size() != before.enPassantStack.size() + 1)
        return ::testing::AssertionFailure() << "en passant stack not pushed";
    if (((b.flags ^ before.flags) & WHITE_TO_MOVE) == 0) return ::testing::AssertionFailure() << "side not toggled";
    // After a promotion the destination holds the new piece, not the pawn named in the move word.
    const int landed = (m & PROMOTION) ? movePromotion(m) : movePiece(m);
    // A board can agree with itself and still have the piece on the wrong square, so the
    // destination and the origin are checked against the move word as well.
    if (b.pieceAt(moveTo(m)) != landed)
        return ::testing::AssertionFailure() << "pieceAt(to) " << b.pieceAt(moveTo(m)) << " after " << describe(m);
    if (b.pieceAt(moveFrom(m)) != 0) return ::testing::AssertionFailure() << "origin not emptied " << describe(m);
    b.undoMove(m);
    if (auto r = consistent(b); !r) return r << " after undoMove " << describe(m);
    if (auto r = sameState(before, Snapshot(b)); !r) return r << " after undoMove " << describe(m);
    return ::testing::AssertionSuccess();
}

// All moves of a position run on the same board, so each one starts from what the previous
// undoMove left. After a failure the later ones may fail only as a consequence: read the first
// message.
TEST(MakeUnmake, EveryGeneratedMoveOfSamplePositions) {
    for (const char* text : samplePositions()) {
        Board b = fen(text);
        for (Move m : generated(b)) EXPECT_TRUE(roundTrip(b, m)) << text;
    }
}

// Random walks: every move along the way is round-tripped, then the walk is taken back step by step.
TEST(MakeUnmake, RandomWalks) {
    // The fixed seed makes each run repeat the same games. The generator is not reseeded between
    // walks, so the six walks from one position draw different numbers.
    Lcg rng(12345);
    for (const char* text : samplePositions()) {
        for (int walk = 0; walk < 6; ++walk) {
            Board b = fen(text);
            std::vector<Move> played;
            std::vector<Snapshot> states;
            for (int ply = 0; ply < 60; ++ply) {
                std::vector<Move> moves = generated(b);
                // Stop once a king has gone: the pseudo-legal game is over.
                if (moves.empty() || b.whiteKing() == 0 || b.blackKing() == 0) break;
                // The walk goes on from this same board, so a move that is not fully taken back
                // ends the test here instead of spoiling the plies that follow.
                for (Move m : moves) ASSERT_TRUE(roundTrip(b, m)) << text << " ply " << ply;
                const Move m = moves[rng.next(static_cast<unsigned>(moves.size()))];
                // Saved before the move is made, so states[i] is the position in which played[i]
                // was chosen. The two vectors grow and shrink together, and the loop below relies
                // on that.
                states.emplace_back(b);
                played.push_back(m);
                b.doMove(m);
                ASSERT_TRUE(consistent(b));
            }
            while (!played.empty()) {
                b.undoMove(played.back());
                ASSERT_TRUE(sameState(states.back(), Snapshot(b))) << text << " undo " << describe(played.back());
                ASSERT_TRUE(consistent(b));
                played.pop_back();
                states.pop_back();
            }
            EXPECT_EQ(b, fen(text));
        }
    }
}

// The prechecked moves against doMove and undoMove: for every move that psqChangeOf scores
// along random walks (captures, quiet moves, two-square advances), the same board after the
// move and after taking it back, through doPrecheckedCapture for captures and
// doPrecheckedMove for all.
TEST(MakeUnmake, PrecheckedMovesMatchDoMove) {
    Lcg rng(777);
    int captures = 0, quiets = 0;
    // Compares two boards completely. sameState does not look at psqScore, as primitiveGives shows
    // by accepting boards whose scores differ, so the score is compared separately here.
    auto same = [](const Board& a, const Board& b) {
        if (auto r = sameState(Snapshot(a), Snapshot(b)); !r) return r;
        if (a.psqScore != b.psqScore)
            return ::testing::AssertionFailure() << "psqScore " << a.psqScore << " vs " << b.psqScore;
        return ::testing::AssertionSuccess();
    };
    for (const char* text : samplePositions()) {
        for (int walk = 0; walk < 6; ++walk) {
            Board b = fen(text);
            for (int ply = 0; ply < 60; ++ply) {
                const std::vector<Move> moves = generated(b);
                if (moves.empty() || b.whiteKing() == 0 || b.blackKing() == 0) break;
                const Colour us = b.sideToMove();
                for (Move m : moves) {
                    std::int32_t change;
                    // When psqChangeOf returns false the move is not one the prechecked functions
                    // are tested with, and change may be unset, so it must not be used.
                    if (!b.psqChangeOf(m, us, change)) continue;
                    // Each path works on its own copy of b, so b stays the position before the
                    // move. It then serves as the expected result of the undo and as the source of
                    // the old flags.
                    Board viaMove(b);
                    viaMove.doMove(m);
                    if (m & CAPTURE) {
                        Board viaCapture(b);
                        viaCapture.doPrecheckedCapture(m, us, change);
                        ASSERT_TRUE(same(viaMove, viaCapture)) << text << " " << describe(m);
                        // The undo is handed the flags from before the move, and us is still the
                        // colour that moved, not the side to move after it.
                        viaCapture.undoPrecheckedCapture(m, us, change, b.flags);
                        ASSERT_TRUE(same(b, viaCapture)) << text << " undo " << describe(m);
                        ++captures;
                    } else {
                        ++quiets;
                    }
                    // Captures come through here too, so they are tested by both pairs of
                    // functions, while quiet moves are tested by this pair alone.
                    Board viaPrechecked(b);
                    viaPrechecked.doPrecheckedMove(m, us, change);
                    ASSERT_TRUE(same(viaMove, viaPrechecked)) << text << " " << describe(m);
                    viaPrechecked.undoPrecheckedMove(m, us, change, b.flags);
                    ASSERT_TRUE(same(b, viaPrechecked)) << text << " undo " << describe(m);
                }
                // The walk advances with plain doMove and picks from all moves, including those
                // psqChangeOf refused, so it also gets past castling, promotions and en passant.
                b.doMove(moves[rng.next(static_cast<unsigned>(moves.size()))]);
            }
        }
    }
    // Guards against an empty success: if psqChangeOf refused nearly everything, the loops above
    // would pass without comparing anything.
    EXPECT_GT(captures, 1000);
    EXPECT_GT(quiets, 1000);
}

TEST(MakeUnmake, PawnDoubleAdvanceRecordsOrigin) {
    Board b;
    const Snapshot start(b);
    // Squares count from h8 = 0 along the rank to a8 = 7 and end at a1 = 63, so e2 is 51 and e4 is
    // 35, two ranks or 16 lower.
    const Move e2e4 = W(W_PAWN, 51, 35);
    b.doMove(e2e4);
    EXPECT_EQ(b.pieceAt(E4), W_PAWN);
    EXPECT_EQ(b.pieceAt(E2), EMPTY);
    EXPECT_EQ(b.enPassantStack.back(), 51);
    EXPECT_EQ(b.enPassantStack.size(), 2u);
    EXPECT_EQ(b.flags & WHITE_TO_MOVE, 0);
    // The start flags 0x1F0 lose just the side bit 0x10. The double advance is recorded on the
    // stack and leaves the low bits of flags, where set-up text puts the en passant file, at zero.
    EXPECT_EQ(b.flags, 0x1E0);
    // Black's double advance records its origin too.
    const Move d7d5 = W(B_PAWN, sq("d7"), sq("d5"));
    b.doMove(d7d5);
    EXPECT_EQ(b.enPassantStack.back(), sq("d7"));
    b.undoMove(d7d5);
    b.undoMove(e2e4);
    EXPECT_TRUE(sameState(start, Snapshot(b)));
}

// Zero can stand for no double advance because square 0 is h8, from which no pawn makes one.
TEST(MakeUnmake, OtherMovesPushZero) {
    struct Case {
        const char* text;
        Move m;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", W(W_KNIGHT, 57, 42)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", W(W_PAWN, 51, 43)},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", W(B_PAWN, 11, 19)},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", W(W_KING, 59, 51)},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        b.doMove(c.m);
        EXPECT_EQ(b.enPassantStack.back(), 0) << describe(c.m);
        EXPECT_EQ(b.enPassantStack.size(), 2u);
    }
    // A move after a double advance pushes 0 above the recorded origin.
    Board b;
    b.doMove(W(W_PAWN, 51, 35));
    b.doMove(W(B_KNIGHT, sq("b8"), sq("c6")));
    ASSERT_EQ(b.enPassantStack.size(), 3u);
    // Index 0 is the entry a new board starts with, 51 is the origin of e2-e4, and the knight move
    // adds the 0 on top. The older entry has to survive underneath, since undoing the knight move
    // makes it current again.
    EXPECT_EQ(b.enPassantStack[1], 51);
    EXPECT_EQ(b.enPassantStack[2], 0);
}

// The move word names the rights that the move takes away, and both go whichever way the king
// castles. For White, 0x1E0 without 0x180 leaves 0x060, Black's two rights; for Black it is the
// reverse.
TEST(MakeUnmake, Castling) {
    struct Case {
        const char* text;
        Move m;
        Square king, rookFrom, rookTo;
        Piece rook;
        int rightsAfter;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W(W_KING, 59, 57, 0, 0, CWK | CWQ), G1, H1, F1, W_ROOK, 0x060},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", W(W_KING, 59, 61, 0, 0, CWK | CWQ), C1, A1, D1, W_ROOK, 0x060},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", W(B_KING, 3, 1, 0, 0, CBK | CBQ), G8, H8, F8, B_ROOK, 0x180},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", W(B_KING, 3, 5, 0, 0, CBK | CBQ), C8, A8, D8, B_ROOK, 0x180},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        const Snapshot before(b);
        b.doMove(c.m);
        EXPECT_EQ(b.pieceAt(c.king), movePiece(c.m)) << describe(c.m);
        EXPECT_EQ(b.pieceAt(c.rookTo), c.rook);
        EXPECT_EQ(b.pieceAt(c.rookFrom), EMPTY);
        EXPECT_EQ(b.pieceAt(moveFrom(c.m)), EMPTY);
        // The mask 0x1E0 keeps the four castling bits and drops the side bit, which the move has
        // toggled.
        EXPECT_EQ(b.flags & 0x1E0, c.rightsAfter);
        EXPECT_TRUE(consistent(b));
        b.undoMove(c.m);
        EXPECT_TRUE(sameState(before, Snapshot(b))) << describe(c.m);
    }
}

// Castling is recognised by piece, origin and destination alone.
TEST(MakeUnmake, CastlingWithoutRightBits) {
    Board b = fen("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    ASSERT_EQ(b.flags, WHITE_TO_MOVE);
    EXPECT_TRUE(roundTrip(b, W(W_KING, 59, 57)));
    // Made a second time because roundTrip looks at the king's squares but does not say where the
    // rook should stand.
    b.doMove(W(W_KING, 59, 57));
    EXPECT_EQ(b.pieceAt(F1), W_ROOK);
    EXPECT_EQ(b.pieceAt(H1), EMPTY);
}

TEST(MakeUnmake, EnPassantRemovesThePassedPawn) {
    // White e5xd6: the black pawn stands on d5 (28), not on d6 (20).
    {
        Board b = fen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
        const Snapshot before(b);
        // The captured pawn is not on the destination square: from White's side it stands one rank
        // nearer, at 20 + 8 = 28. For Black's capture below the sign turns, 43 - 8 = 35.
        const Move m = W(W_PAWN, 27, 20, B_PAWN, 0, CAP | EP);
        b.doMove(m);
        EXPECT_EQ(b.pieceAt(D5), EMPTY);
        EXPECT_EQ(b.pieceAt(D6), W_PAWN);
        EXPECT_EQ(b.pieces[B_PAWN], 0u);
        EXPECT_EQ(b.occupied[BLACK], bit(sq("e8")));
        EXPECT_TRUE(consistent(b));
        b.undoMove(m);
        EXPECT_EQ(b.pieceAt(D5), B_PAWN);
        EXPECT_EQ(b.pieceAt(D6), EMPTY);
        // An undo that treated this as an ordinary capture would put the black pawn back on d6, so
        // d6 must be clear in both occupancies.
        EXPECT_EQ((b.occupied[WHITE] | b.occupied[BLACK]) & bit(20), 0u);
        EXPECT_TRUE(consistent(b));
        EXPECT_TRUE(sameState(before, Snapshot(b)));
    }
    // Black d4xe3: the white pawn stands on e4 (35).
    {
        Board b = fen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1");
        const Snapshot before(b);
        const Move m = W(B_PAWN, 36, 43, W_PAWN, 0, CAP | EP);
        b.doMove(m);
        EXPECT_EQ(b.pieceAt(E4), EMPTY);
        EXPECT_EQ(b.pieceAt(E3), B_PAWN);
        EXPECT_EQ(b.pieces[W_PAWN], 0u);
        EXPECT_TRUE(consistent(b));
        b.undoMove(m);
        EXPECT_TRUE(sameState(before, Snapshot(b)));
    }
}

TEST(MakeUnmake, CapturingPromotionIntoCorner) {
    Board b = fen("rnb1k3/1P6/8/8/8/8/8/4K3 w q - 0 1");
    ASSERT_EQ(b.flags, WHITE_TO_MOVE | CASTLE_BLACK_QUEENSIDE);
    const Snapshot before(b);
    // One word carries three effects: the pawn goes from b7 (14) to a8 (7), it takes the rook and
    // becomes a queen, and Black loses the queenside right because that rook has left its corner.
    // The undo has to reverse all three, the right included.
    const Move m = W(W_PAWN, 14, 7, B_ROOK, W_QUEEN, CAP | PRO | CBQ);
    b.doMove(m);
    EXPECT_EQ(b.pieceAt(A8), W_QUEEN);
    EXPECT_EQ(b.pieces[W_QUEEN], bit(7));
    EXPECT_EQ(b.pieces[W_PAWN], 0u);
    EXPECT_EQ(b.pieces[B_ROOK], 0u);
    EXPECT_EQ(b.pieceAt(B7), EMPTY);
    EXPECT_EQ(b.flags & CASTLE_BLACK_QUEENSIDE, 0);
    EXPECT_TRUE(consistent(b));
    b.undoMove(m);
    EXPECT_EQ(b.pieceAt(A8), B_ROOK);
    EXPECT_EQ(b.pieceAt(B7), W_PAWN);
    EXPECT_TRUE(b.flags & CASTLE_BLACK_QUEENSIDE);
    EXPECT_TRUE(sameState(before, Snapshot(b)));
}

TEST(MakeUnmake, PromotionsByAdvanceEveryPiece) {
    for (Kind promo : {KNIGHT, BISHOP, ROOK, QUEEN}) {
        Board w = fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
        EXPECT_TRUE(roundTrip(w, W(W_PAWN, sq("a7"), sq("a8"), 0, pieceOf(WHITE, promo), PRO))) << promo;
        Board b = fen("4k3/8/8/8/8/8/7p/4K3 b - - 0 1");
        EXPECT_TRUE(roundTrip(b, W(B_PAWN, sq("h2"), sq("h1"), 0, pieceOf(BLACK, promo), PRO))) << promo;
    }
}

TEST(MakeUnmake, KingCaptureIsNotCastling) {
    // A capturing king move e1xg1 must not move the h1 rook.
    Board b = fen("4k3/8/8/8/8/8/8/4K1nR w K - 0 1");
    // The squares are those of kingside castling, 59 to 57, so the capture is what tells the two
    // apart. CWK is set because the king gives up that right by moving.
    const Move m = W(W_KING, 59, 57, B_KNIGHT, 0, CAP | CWK);
    b.doMove(m);
    EXPECT_EQ(b.pieceAt(H1), W_ROOK);
    EXPECT_EQ(b.pieceAt(F1), EMPTY);
    EXPECT_EQ(b.pieceAt(G1), W_KING);
    EXPECT_TRUE(consistent(b));
}

// A set-up with `code` on `square` (EMPTY: none) beside a few other pieces of both colours.
Board withPiece(Piece code, Square square) {
    Piece cells[64] = {};
    for (auto [c, s] : {std::pair{W_KING, sq("e1")}, {B_KING, sq("e8")}, {W_PAWN, sq("c2")}, {B_KNIGHT, sq("f7")}})
        cells[s] = c;
    // Written last, so the given square wins over the fixed pieces. A caller must keep off e1, e8,
    // c2 and f7, or the board would lack one of them.
    cells[square] = code;
    std::string text;
    for (int rank = RANK_8; rank >= RANK_1; --rank) {
        int gap = 0;
        for (int file = FILE_A; file <= FILE_H; ++file) {
            // Ranks run from 8 to 1 and files from a to h, the order of position text, while the
            // array is indexed by square number; squareAt converts between the two. With the
            // knight on f7, rank 7 becomes "5n2".
            const Piece c = cells[squareAt(static_cast<File>(file), static_cast<Rank>(rank))];
            if (c == EMPTY) {
                ++gap;
                continue;
            }
            if (gap) text += static_cast<char>('0' + gap);
            gap = 0;
            // The piece code is the index into the string: 1 to 6 are White's pawn to king, 7 to
            // 12 Black's, and the blank at 0 is not reached because empty squares were handled
            // above.
            text += " PNBRQKpnbrqk"[c];
        }
        if (gap) text += static_cast<char>('0' + gap);
        text += rank == RANK_1 ? " w - - 0 1" : "/";
    }
    return fen(text.c_str());
}

// One primitive from `start` should give `want` in the piece boards, occupancies and mailbox,
// and in the rotated boards and psqScore when kKeep names them (else those stay as in `start`).
template <int kKeep, class Op>
::testing::AssertionResult primitiveGives(const Board& start, const Board& want, Op op) {
    static ZivEvaluator eval;
    Board b = start;
    op(b);
    Snapshot expected(want);
    const Snapshot before(start);
    // Boards 2 to 4 of a snapshot are the rotated ones. Without KEEP_ROTATED the primitive must
    // leave them untouched, so the expectation takes them from start instead of want.
    if (!(kKeep & Board::KEEP_ROTATED)) std::copy(before.boards + 2, before.boards + 5, expected.boards + 2);
    if (auto r = sameState(expected, Snapshot(b)); !r) return r;
    // Without KEEP_ROTATED the rotated boards are stale on purpose, so the full consistency check
    // applies in this mode alone.
    if (kKeep & Board::KEEP_ROTATED)
        if (auto r = consistent(b); !r) return r;
    // With KEEP_SCORE the running score must match one computed afresh from the pieces. Without it
    // the primitive may not touch psqScore at all, even though the pieces have changed.
    if (kKeep & Board::KEEP_SCORE) {
        if (eval.evaluate(b) != eval.evaluateFromScratch(b))
            return ::testing::AssertionFailure() << "psqScore " << b.psqScore << " disagrees with the pieces";
    } else if (b.psqScore != start.psqScore) {
        return ::testing::AssertionFailure() << "psqScore changed";
    }
    return ::testing::AssertionSuccess();
}

template <int kKeep>
void checkPrimitives(Piece code, Square from, Square to) {
    const Colour c = colourOf(code);
    // The three boards differ just in where the tested piece stands. Putting leads from none to
    // atFrom, removing leads back, and relocating leads from atFrom to atTo, so each primitive is
    // judged against a position it had no part in building.
    const Board none = withPiece(EMPTY, from), atFrom = withPiece(code, from), atTo = withPiece(code, to);
    EXPECT_TRUE(primitiveGives<kKeep>(none, atFrom, [&](Board& b) { b.putPiece<kKeep>(code, c, from); }))
        << "put " << code << " on " << name(from) << " keeping " << kKeep;
    EXPECT_TRUE(primitiveGives<kKeep>(atFrom, none, [&](Board& b) { b.removePiece<kKeep>(code, c, from); }))
        << "remove " << code << " from " << name(from) << " keeping " << kKeep;
    EXPECT_TRUE(primitiveGives<kKeep>(atFrom, atTo, [&](Board& b) { b.relocatePiece<kKeep>(code, c, from, to); }))
        << "move " << code << " " << name(from) << "-" << name(to) << " keeping " << kKeep;
}

// Every piece code, kings included, on squares of several ranks and files, through each
// primitive in each of its modes, against the board set up from text.
TEST(BoardPrimitives, MatchTheBoardSetUpFromText) {
    // The pairs cover a move across both rank and file, corner to corner, and a step along one
    // file. None of them touches a square that withPiece fills itself.
    const std::pair<const char*, const char*> moves[] = {{"d4", "f5"}, {"a8", "h1"}, {"h2", "b7"}, {"e4", "e5"}};
    for (int i = W_PAWN; i <= B_KING; ++i)
        for (auto [from, to] : moves) {
            const Piece code = static_cast<Piece>(i);
            checkPrimitives<Board::KEEP_ALL>(code, sq(from), sq(to));
            checkPrimitives<Board::KEEP_SCORE>(code, sq(from), sq(to));
            checkPrimitives<Board::KEEP_ROTATED>(code, sq(from), sq(to));
            checkPrimitives<0>(code, sq(from), sq(to));
        }
}

TEST(MakeUnmake, BadPieceCodeReported) {
    // 0 is the empty code, and 13 and 15 lie above the last piece code, 12.
    for (int piece : {0, 13, 15}) {
        Board b = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
        const Snapshot before(b);
        const Move m = W(piece, 59, 57, 0, 0, CWK);
        const std::string out = captureStdout([&] { b.doMove(m); });
        EXPECT_EQ(out, "ERROR : Unknown value in doMove") << piece;
        EXPECT_EQ(b.enPassantStack.size(), 2u);
        EXPECT_EQ(b.enPassantStack.back(), 0);
        // With these numbers 0x1F0 becomes 0x170: the right 0x80 is cleared, but the side bit
        // stays because no piece was moved.
        EXPECT_EQ(b.flags, before.flags & ~CASTLE_WHITE_KINGSIDE);  // side unchanged, named right gone
        for (int i = 0; i < Snapshot::kBoards; ++i) EXPECT_EQ(Snapshot(b).boards[i], before.boards[i]) << i;
        const std::string back = captureStdout([&] { b.undoMove(m); });
        EXPECT_EQ(back, "ERROR : Unknown value in undoMove");
        EXPECT_EQ(b.enPassantStack.size(), 1u);
        // Popped, right given back, side toggled.
        EXPECT_EQ(b.flags, before.flags ^ WHITE_TO_MOVE);
    }
}

TEST(MakeUnmake, BadPromotionCodeReported) {
    Board b = fen("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    // White may promote to codes 2 to 5, knight to queen. These are the empty code, the white
    // pawn, the white king and a black knight.
    for (int promo : {0, 1, 6, 8}) {
        Board c = b;
        const std::string out = captureStdout([&] { c.doMove(W(W_PAWN, sq("a7"), sq("a8"), 0, promo, PRO)); });
        EXPECT_EQ(out, "Erreur promotionpiece") << promo;
    }
    // A black pawn cannot become a white piece, nor a white pawn a black one (capturing or not).
    Board black = fen("4k3/8/8/8/8/8/p7/4K3 b - - 0 1");
    // Black's valid codes are 8 to 11, so 2 and 5 are pieces of the wrong colour and 12 is the
    // black king.
    for (int promo : {2, 5, 12}) {
        Board c = black;
        const std::string out = captureStdout([&] { c.doMove(W(B_PAWN, sq("a2"), sq("a1"), 0, promo, PRO)); });
        EXPECT_EQ(out, "Erreur promotionpiece") << promo;
    }
    Board capture = fen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    const std::string out =
        captureStdout([&] { capture.doMove(W(W_PAWN, sq("a7"), sq("b8"), B_ROOK, B_QUEEN, CAP | PRO)); });
    EXPECT_EQ(out, "Erreur promotionpiece");
    // Valid codes print nothing.
    Board ok = black;
    EXPECT_EQ(captureStdout([&] { ok.doMove(W(B_PAWN, sq("a2"), sq("a1"), 0, B_KNIGHT, PRO)); }), "");
}

TEST(BoardShow, StartPicture) {
    const char* const want =
        "\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 8 | *R| *N| *B| *Q| *K| *B| *N| *R|\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 7 | *P| *P| *P| *P| *P| *P| *P| *P|\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 6 |   |   |   |   |   |   |   |   |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 5 |   |   |   |   |   |   |   |   |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 4 |   |   |   |   |   |   |   |   |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 3 |   |   |   |   |   |   |   |   |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 2 | P | P | P | P | P | P | P | P |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        " 1 | R | N | B | Q | K | B | N | R |\n"
        "   +---+---+---+---+---+---+---+---+\n"
        ".    a   b   c   d   e   f   g   h\n"
        "Roques:KQkq\n";
    Board b;
    // The whole output is compared, so spacing, the leading blank line and the final line break
    // are part of the contract. A star marks a black piece.
    EXPECT_EQ(captureStdout([&] { b.show(); }), want);
}

TEST(BoardShow, RightsLineAndFileOrder) {
    struct Case {
        const char* text;
        const char* rank8;
        const char* last;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", " 8 |   |   |   |   | *K|   |   |   |", "Roques:\n"},
        {"r3k3/8/8/8/8/8/8/R3K2R w Qq - 0 1", " 8 | *R|   |   |   | *K|   |   |   |", "Roques:Qq\n"},
        {"4k2r/8/8/8/8/8/8/R3K3 b Qk - 0 1", " 8 |   |   |   |   | *K|   |   | *R|", "Roques:Qk\n"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b qkQK - 0 1", " 8 | *R|   |   |   | *K|   |   | *R|", "Roques:KQkq\n"},
    };
    for (const Case& c : cases) {
        Board b = fen(c.text);
        const std::string out = captureStdout([&] { b.show(); });
        // The line breaks on both sides make the whole line match, not just a part of it.
        EXPECT_NE(out.find(std::string("\n") + c.rank8 + "\n"), std::string::npos) << out;
        // Taken from the last "Roques:" to the end, so the comparison also proves that nothing is
        // printed after the rights. They come out in the order KQkq however the set-up text listed
        // them: "qkQK" prints as "KQkq".
        const std::string tail = out.substr(out.rfind("Roques:"));
        EXPECT_EQ(tail, c.last) << c.text;
    }
    // Every piece letter, files a..h left to right.
    Board b = fen("pnbrqk2/8/8/8/8/8/8/PNBRQK2 w - - 0 1");
    const std::string out = captureStdout([&] { b.show(); });
    EXPECT_NE(out.find("\n 8 | *P| *N| *B| *R| *Q| *K|   |   |\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n 1 | P | N | B | R | Q | K |   |   |\n"), std::string::npos) << out;
}

}  // namespace
