// Square numbering, bit scan, rotated maps and attack tables.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "board/random.h"
#include "board/sliding_attacks.h"
#include "board/unit_support.h"

using namespace pel;
using namespace unit;

namespace {

// The inputs sit on both sides of the 16-bit word edges, where a scan built on a 65,536-entry
// table changes words: 0x8000 must give 15 and 0x10000 must give 16, and likewise 47 and 48 one
// word boundary higher up. An empty board has no highest bit and must give -1, so callers can tell
// it from bit 0.
TEST(HighestBit, Cases) {
    struct Case {
        U64 b;
        int want;
    } cases[] = {
        {0, -1},
        {1, 0},
        {U64(1) << 63, 63},
        {0x0000000100000000ULL, 32},
        {0x8000, 15},
        {0x10000, 16},
        {0xFFFF, 15},
        {0x0000FFFFFFFFFFFFULL, 47},
        {0x0001000000000000ULL, 48},
        {0x80000000ULL, 31},
        {~U64(0), 63},
        {0x0000800000000001ULL, 47},
    };
    for (const Case& c : cases) EXPECT_EQ(highestBit(c.b), c.want) << std::hex << c.b;
}

TEST(HighestBit, EverySingleBitAndLowerNoise) {
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(highestBit(bit(s)), s);
        // Subtracting 1 from a single bit sets all the bits below it, so for s = 3 the word is 8 |
        // 7 = 15 and the answer must still be 3. For s = 0 nothing is added.
        EXPECT_EQ(highestBit(bit(s) | (bit(s) - 1)), s);
    }
}

// An entry is the number of leading zeros in a 16-bit value: 15 minus the index of its top bit,
// and 16 for the value 0.
TEST(HighestBit, MsbTableRule) {
    const std::uint8_t* t = BitTables::msb_table.v;
    EXPECT_EQ(t[0], 16);
    EXPECT_EQ(t[1], 15);
    EXPECT_EQ(t[0x8000], 0);
    EXPECT_EQ(t[0xFFFF], 0);
    for (int v = 1; v < 65536; ++v) {
        // The search ends because v has at least one bit set; 0 would run past bit 0, which is why
        // it is checked apart above. For v = 5 it stops at top = 2, so the entry must be 13.
        int top = 15;
        while (!(v & (1 << top))) --top;
        ASSERT_EQ(t[v], 15 - top) << v;
    }
}

TEST(BitTablesInstance, MasksAndSingleton) {
    const BitTables& a = BitTables::instance();
    const BitTables& b = BitTables::instance();
    EXPECT_EQ(&a, &b);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(a.masks[s], bit(s)) << s;
}

// Index 0 is h8; files run from h to a within a row and rows run from rank 8 down to rank 1. So e4
// is row 4, column 3, which is 8 * 4 + 3 = 35.
TEST(SquareNames, IndexOrder) {
    EXPECT_STREQ(square_names[0], "h8");
    EXPECT_STREQ(square_names[1], "g8");
    EXPECT_STREQ(square_names[7], "a8");
    EXPECT_STREQ(square_names[8], "h7");
    EXPECT_STREQ(square_names[35], "e4");
    EXPECT_STREQ(square_names[56], "h1");
    EXPECT_STREQ(square_names[59], "e1");
    EXPECT_STREQ(square_names[63], "a1");
    for (int s = 0; s < 64; ++s) EXPECT_EQ(square_names[s], name(s)) << s;
}

// Fixed numbers, independent of the ref helpers. For g8 (index 1, row 0, column 1) the layout
// gives 8 * (7 - 1) + 0 = 48 on the file board, 15 + 7 * 1 = 22 on the a8-h1 board and 56 - 7 * 1
// = 49 on the a1-h8 board.
TEST(RotatedMaps, RowsForChecking) {
    struct Row {
        int s, rl90, a8h1, a1h8;
    } rows[] = {
        {0, 56, 15, 56}, {1, 48, 22, 49}, {7, 0, 0, 7}, {8, 57, 23, 0}, {56, 63, 7, 48}, {63, 7, 56, 63},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(rl90_map[r.s], r.rl90) << r.s;
        EXPECT_EQ(a8h1_map[r.s], r.a8h1) << r.s;
        EXPECT_EQ(a1h8_map[r.s], r.a1h8) << r.s;
    }
}

TEST(RotatedMaps, FollowLayoutRulesAndArePermutations) {
    std::set<int> rl, d1, d2;
    for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(rl90_map[s], refRl90(s)) << s;
        EXPECT_EQ(a8h1_shift[s], refA8h1Shift(s)) << s;
        EXPECT_EQ(a1h8_shift[s], refA1h8Shift(s)) << s;
        EXPECT_EQ(a8h1_length[s], refA8h1Length(s)) << s;
        EXPECT_EQ(a1h8_length[s], refA1h8Length(s)) << s;
        EXPECT_EQ(a8h1_map[s], refA8h1(s)) << s;
        EXPECT_EQ(a1h8_map[s], refA1h8(s)) << s;
        rl.insert(rl90_map[s]);
        d1.insert(a8h1_map[s]);
        d2.insert(a1h8_map[s]);
    }
    // Sixty-four distinct values with 63 as the largest mean that no two squares share a bit. If
    // two did, removing one piece from a rotated board would also clear the other's occupancy.
    EXPECT_EQ(rl.size(), 64u);
    EXPECT_EQ(d1.size(), 64u);
    EXPECT_EQ(d2.size(), 64u);
    EXPECT_EQ(*rl.rbegin(), 63);
    EXPECT_EQ(*d1.rbegin(), 63);
    EXPECT_EQ(*d2.rbegin(), 63);
}

TEST(RotatedMaps, DiagonalsAreContiguousRuns) {
    // Every square on a diagonal shares its shift and length, and the run starts at the shift.
    for (int s = 0; s < 64; ++s) {
        for (int t = 0; t < 64; ++t) {
            // Row plus column stays constant along an a8-h1 diagonal (a8 and h1 both give 7), and
            // column minus row stays constant along an a1-h8 diagonal (h8 and a1 both give 0).
            const bool sameA8h1 = ((s >> 3) + (s & 7)) == ((t >> 3) + (t & 7));
            const bool sameA1h8 = ((s & 7) - (s >> 3)) == ((t & 7) - (t >> 3));
            if (sameA8h1) {
                EXPECT_EQ(a8h1_shift[s], a8h1_shift[t]);
                EXPECT_EQ(a8h1_length[s], a8h1_length[t]);
            }
            if (sameA1h8) {
                EXPECT_EQ(a1h8_shift[s], a1h8_shift[t]);
                EXPECT_EQ(a1h8_length[s], a1h8_length[t]);
            }
        }
        // Together with the upper bound below, this keeps a square's bit inside its own diagonal's
        // run, so shifting by the start of the run brings the whole diagonal down to bit 0.
        EXPECT_GE(a8h1_map[s], a8h1_shift[s]);
        // No diagonal crosses bit 32 (diagonalIndex on 32-bit processors relies on it).
        EXPECT_LE((a8h1_shift[s] & 31) + a8h1_length[s], 32) << s;
        // The limit is reached exactly by some diagonals: d8 has shift 56 - 7 * 4 = 28 and length
        // 4, so its run fills bits 28 to 31 and the sum is 32.
        EXPECT_LE((a1h8_shift[s] & 31) + a1h8_length[s], 32) << s;
        EXPECT_LT(a8h1_map[s], a8h1_shift[s] + a8h1_length[s]);
        EXPECT_GE(a1h8_map[s], a1h8_shift[s]);
        EXPECT_LT(a1h8_map[s], a1h8_shift[s] + a1h8_length[s]);
    }
    // The long diagonals and the corners.
    EXPECT_EQ(a8h1_length[sq("a8")], 8);
    EXPECT_EQ(a8h1_shift[sq("a8")], 0);
    EXPECT_EQ(a8h1_length[sq("h8")], 1);
    EXPECT_EQ(a8h1_length[sq("a1")], 1);
    EXPECT_EQ(a1h8_length[sq("h8")], 8);
    EXPECT_EQ(a1h8_shift[sq("h8")], 56);
    EXPECT_EQ(a1h8_length[sq("a8")], 1);
    EXPECT_EQ(a1h8_length[sq("h1")], 1);
}

TEST(RotatedMaps, LengthMask) {
    // Entry n has its n lowest bits set, enough to cut out a diagonal of n squares; entry 0 is
    // empty.
    const U64 want[9] = {0, 1, 3, 7, 15, 31, 63, 127, 255};
    for (int n = 0; n < 9; ++n) EXPECT_EQ(length_mask[n], want[n]) << n;
}

TEST(AttackTablesTest, KnightAndKingSets) {
    const AttackTables& t = tables();
    struct Case {
        const char* from;
        bool king;
        U64 want;
    } cases[] = {
        {"h8", false, bit(10) | bit(17)},
        {"a1", false, bits({"b3", "c2"})},
        {"d4", false, bits({"c6", "e6", "b5", "f5", "b3", "f3", "c2", "e2"})},
        {"b7", false, bits({"d8", "d6", "a5", "c5"})},
        {"g2", false, bits({"e1", "e3", "f4", "h4"})},
        {"a1", true, bit(62) | bit(55) | bit(54)},
        {"h8", true, bits({"g8", "g7", "h7"})},
        {"e1", true, bits({"d1", "f1", "d2", "e2", "f2"})},
        {"a5", true, bits({"a6", "b6", "b5", "a4", "b4"})},
        {"e4", true, bits({"d5", "e5", "f5", "d4", "f4", "d3", "e3", "f3"})},
    };
    for (const Case& c : cases) {
        const U64 got = c.king ? t.king_attacks[sq(c.from)] : t.knight_attacks[sq(c.from)];
        EXPECT_EQ(got, c.want) << (c.king ? "king " : "knight ") << c.from;
    }
    // All squares against the geometric rule.
    for (int s = 0; s < 64; ++s) {
        U64 kn = 0, kg = 0;
        const int r = s >> 3, c = s & 7;
        for (int dr = -2; dr <= 2; ++dr)
            for (int dc = -2; dc <= 2; ++dc) {
                const int rr = r + dr, cc = c + dc;
                // Row and column are tested before they are joined into an index, because a step
                // off the side would otherwise wrap: one column below h7 gives 8 * 1 - 1 = 7,
                // which is a8.
                if (rr < 0 || rr > 7 || cc < 0 || cc > 7) continue;
                // A knight's step is one by two, and 1 + 4 = 5 fits no other offset in this range.
                // The king's rule below leaves out the zero offset, so a square never attacks
                // itself.
                if (dr * dr + dc * dc == 5) kn |= bit(8 * rr + cc);
                if ((dr || dc) && dr * dr <= 1 && dc * dc <= 1) kg |= bit(8 * rr + cc);
            }
        EXPECT_EQ(t.knight_attacks[s], kn) << s;
        EXPECT_EQ(t.king_attacks[s], kg) << s;
        EXPECT_EQ(t.masks[s], bit(s));
    }
}

TEST(AttackTablesTest, SliderEdgeCases) {
    const AttackTables& t = tables();
    const int e4 = sq("e4");
    EXPECT_EQ(e4, 35);
    EXPECT_EQ(t.rank_attacks[e4][0], bits({"a4", "b4", "c4", "d4", "f4", "g4", "h4"}));
    // On empty lines a rook reaches seven squares along the rank and seven along the file wherever
    // it stands. The two sets share no square, hence 14.
    const U64 rook = t.rank_attacks[e4][0] | t.file_attacks[e4][0];
    EXPECT_EQ(__builtin_popcountll(rook), 14);
    EXPECT_EQ(t.file_attacks[e4][0], bits({"e1", "e2", "e3", "e5", "e6", "e7", "e8"}));
    // Length-1 diagonals: both defined occupancies give nothing.
    for (int o = 0; o < 2; ++o) {
        // The only index bit of such a diagonal is the square itself, so 0 and 1 are its two
        // occupancies.
        EXPECT_EQ(t.a8h1_attacks[sq("h8")][o], 0u);
        EXPECT_EQ(t.a8h1_attacks[sq("a1")][o], 0u);
        EXPECT_EQ(t.a1h8_attacks[sq("a8")][o], 0u);
        EXPECT_EQ(t.a1h8_attacks[sq("h1")][o], 0u);
    }
    // h8 on the long a1-h8 diagonal, blocker on e5 (bit 3).
    EXPECT_EQ(t.a1h8_attacks[0][1 << 3], bit(9) | bit(18) | bit(27));
    // Own square's bit has no effect on the rank.
    EXPECT_EQ(t.rank_attacks[e4][1 << (e4 & 7)], t.rank_attacks[e4][0]);
}

// Every rank, file and diagonal entry against a ray walk over the occupancy the index stands for.
TEST(AttackTablesTest, AllSliderEntriesMatchRayWalk) {
    const AttackTables& t = tables();
    for (int s = 0; s < 64; ++s) {
        const int r = s >> 3, c = s & 7;
        for (int o = 0; o < 256; ++o) {
            // One index is read two ways: bit j is column j on the square's rank and row j on its
            // file. For e4 and index 5 that is h4 and f4 on the rank, e8 and e6 on the file.
            U64 rankOcc = 0, fileOcc = 0;
            for (int j = 0; j < 8; ++j) {
                if (o & (1 << j)) {
                    rankOcc |= bit(8 * r + j);
                    fileOcc |= bit(8 * j + c);
                }
            }
            ASSERT_EQ(t.rank_attacks[s][o], refRank(s, rankOcc)) << s << " " << o;
            ASSERT_EQ(t.file_attacks[s][o], refFile(s, fileOcc)) << s << " " << o;
        }
        // Diagonals: bit i of the index is the square i steps from the lowest-index square.
        for (int dir = 0; dir < 2; ++dir) {
            const int step = dir == 0 ? 7 : 9;
            const int n = dir == 0 ? refA8h1Length(s) : refA1h8Length(s);
            const int pos = dir == 0 ? refA8h1Pos(s) : refA1h8Pos(s);
            // Walks back to the diagonal's lowest index. For e4 in the a8-h1 direction the
            // position is 4, so 35 - 7 * 4 = 7, which is a8; in the other direction it is 3, so 35
            // - 9 * 3 = 8, which is h7.
            const int first = s - step * pos;
            for (int o = 0; o < (1 << n); ++o) {
                U64 occ = 0;
                for (int i = 0; i < n; ++i)
                    if (o & (1 << i)) occ |= bit(first + step * i);
                const U64 got = dir == 0 ? t.a8h1_attacks[s][o] : t.a1h8_attacks[s][o];
                const U64 want = dir == 0 ? refA8h1Dir(s, occ) : refA1h8Dir(s, occ);
                ASSERT_EQ(got, want) << "dir " << dir << " square " << s << " occupancy " << o;
            }
            // Index bits past the diagonal (other diagonals' squares) change nothing.
            for (int o = 1 << n; o < 256; ++o) {
                const U64 got = dir == 0 ? t.a8h1_attacks[s][o] : t.a1h8_attacks[s][o];
                // Keeps the low n bits: on a three-square diagonal, index 13 must give the same
                // set as 13 & 7 = 5. For a diagonal of eight squares this loop has no rounds.
                const U64 low = dir == 0 ? t.a8h1_attacks[s][o & ((1 << n) - 1)]
                                         : t.a1h8_attacks[s][o & ((1 << n) - 1)];
                ASSERT_EQ(got, low) << "dir " << dir << " square " << s << " index " << o;
            }
        }
    }
}

// The lookups through a Board's rotated boards give the ray-walk sets for random occupancies.
TEST(AttackTablesTest, LookupsThroughBoardMatchRayWalk) {
    const AttackTables& t = tables();
    // The fixed seed gives the same positions on each run, so a failure can be repeated.
    Lcg rng(7);
    for (int round = 0; round < 200; ++round) {
        Board b = fen("8/8/8/8/8/8/8/8 w - - 0 1");
        // Between 2 and 31 attempts. A square drawn twice is skipped, so a board may end up with
        // fewer pieces than count.
        const int count = 2 + static_cast<int>(rng.next(30));
        for (int i = 0; i < count; ++i) {
            const Square s = static_cast<Square>(rng.next(64));
            // The colours alternate so that blockers come from both occupancies. The kinds do not
            // matter to the expected sets, which depend on occupied squares alone.
            if (b.pieceAt(s) == EMPTY) b.addPiece(i % 2 ? B_PAWN : W_KNIGHT, s);
        }
        const U64 occ = b.occupied[WHITE] | b.occupied[BLACK];
        // Empty squares are looked up too, so the own-square bit is tried both set and clear.
        for (Square s = H8; s <= A1; ++s) {
            ASSERT_EQ(t.rankAttacks(b, s), refRank(s, occ)) << s;
            ASSERT_EQ(t.fileAttacks(b, s), refFile(s, occ)) << s;
            ASSERT_EQ(t.a8h1Attacks(b, s), refA8h1Dir(s, occ)) << s;
            ASSERT_EQ(t.a1h8Attacks(b, s), refA1h8Dir(s, occ)) << s;
        }
    }
}

// The shared set and a second build of the tables.
TEST(AttackTablesTest, BuiltTwiceIdentical) {
    const AttackTables* a = &AttackTables::instance();
    // The second set lives on the heap because the four slider tables, with 256 entries of 8 bytes
    // for each square, take half a megabyte together.
    auto b = std::make_unique<AttackTables>();
    EXPECT_EQ(a, &AttackTables::instance());
    EXPECT_EQ(std::memcmp(a->masks, b->masks, sizeof a->masks), 0);
    EXPECT_EQ(std::memcmp(a->knight_attacks, b->knight_attacks, sizeof a->knight_attacks), 0);
    EXPECT_EQ(std::memcmp(a->king_attacks, b->king_attacks, sizeof a->king_attacks), 0);
    EXPECT_EQ(std::memcmp(a->rank_attacks, b->rank_attacks, sizeof a->rank_attacks), 0);
    EXPECT_EQ(std::memcmp(a->file_attacks, b->file_attacks, sizeof a->file_attacks), 0);
    // Diagonal entries beyond 2^n are never written, so only the defined ones are compared.
    for (int s = 0; s < 64; ++s) {
        // The bound follows the diagonal through the square: 2 entries for h8, 256 for a8.
        for (int o = 0; o < (1 << a8h1_length[s]); ++o) ASSERT_EQ(a->a8h1_attacks[s][o], b->a8h1_attacks[s][o]);
        for (int o = 0; o < (1 << a1h8_length[s]); ++o) ASSERT_EQ(a->a1h8_attacks[s][o], b->a1h8_attacks[s][o]);
    }
}

}  // namespace

namespace {

// Creating the BitTables draws 3,845 values from the unseeded generator, so that the next
// draw is its 3,846th value; run in a fresh process.
TEST(BitTablesDraws, CreationTakesTheFirstValuesOfTheUnseededGenerator) {
    // This style runs the child by starting the test program anew instead of only forking. A
    // forked child would inherit BitTables and a generator already used by earlier tests, and the
    // count of draws would be wrong.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child takes the draw that follows the creation, then reseeds, skips 3,845 values and
    // compares the next one with it. The result comes back to the parent as the exit code, 0 for a
    // match.
    EXPECT_EXIT(
        {
            BitTables::instance();
            const int next = nextRandom();
            seedRandom(1);  // the sequence of a generator that was never seeded
            for (int i = 0; i < 3845; ++i) nextRandom();
            std::exit(nextRandom() == next ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
