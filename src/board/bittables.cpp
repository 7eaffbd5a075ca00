#include "board/bittables.h"

#include "board/random.h"

namespace pel {

// clang-format off
const char* const square_names[64] = {
    "h8", "g8", "f8", "e8", "d8", "c8", "b8", "a8", "h7", "g7", "f7", "e7", "d7", "c7", "b7", "a7",
    "h6", "g6", "f6", "e6", "d6", "c6", "b6", "a6", "h5", "g5", "f5", "e5", "d5", "c5", "b5", "a5",
    "h4", "g4", "f4", "e4", "d4", "c4", "b4", "a4", "h3", "g3", "f3", "e3", "d3", "c3", "b3", "a3",
    "h2", "g2", "f2", "e2", "d2", "c2", "b2", "a2", "h1", "g1", "f1", "e1", "d1", "c1", "b1", "a1"};
// clang-format on

constexpr MsbTable BitTables::msb_table;

BitTables::BitTables() {
    for (int s = 0; s < 64; ++s) masks[s] = U64(1) << s;
    // Creation takes the generator's first 3,845 values and keeps none: unseeded, the book's
    // first choice draws the 3,846th.
    skipRandom(3845);
}

const BitTables& BitTables::instance() {
    static const BitTables tables;
    return tables;
}

namespace {

// Walk from s in steps of `step` while `more(square)` says the next square exists; stop after a blocker.
template <class More>
U64 walk(int s, int step, U64 blockers, More more) {
    U64 set = 0;
    int cur = s;
    while (more(cur)) {
        cur += step;
        set |= U64(1) << cur;
        if (blockers & (U64(1) << cur)) break;
    }
    return set;
}

}  // namespace

// The four slider tables are written whole below, so they are not zeroed first.
AttackTables::AttackTables() : masks(), knight_attacks(), king_attacks(), rook_rays(), bishop_rays() {
    const BitTables& bt = BitTables::instance();
    for (int s = 0; s < 64; ++s) masks[s] = bt.masks[s];

    for (int s = 0; s < 64; ++s) {
        const int r = s >> 3, c = s & 7;
        struct Step {
            int off;
            bool ok;
        };
        const Step knight[8] = {{-17, r >= 2 && c >= 1}, {-15, r >= 2 && c <= 6}, {-10, r >= 1 && c >= 2},
                                {-6, r >= 1 && c <= 5},  {6, r <= 6 && c >= 2},   {10, r <= 6 && c <= 5},
                                {15, r <= 5 && c >= 1},  {17, r <= 5 && c <= 6}};
        const Step king[8] = {{-9, r >= 1 && c >= 1}, {-8, r >= 1}, {-7, r >= 1 && c <= 6}, {-1, c >= 1}, {1, c <= 6},
                              {7, r <= 6 && c >= 1},  {8, r <= 6},  {9, r <= 6 && c <= 6}};
        for (const Step& k : knight)
            if (k.ok) knight_attacks[s] |= masks[s + k.off];
        for (const Step& k : king)
            if (k.ok) king_attacks[s] |= masks[s + k.off];

        // A rank's sets are the first rank's moved up by whole rows, a file's the h-file's moved
        // across by columns: each is walked once, on the first row or column.
        for (int o = 0; o < 256; ++o) {
            U64 rank = 0, file = 0;
            if (r == 0) {
                for (int j = c + 1; j <= 7; ++j) {
                    rank |= masks[j];
                    if (o & (1 << j)) break;
                }
                for (int j = c - 1; j >= 0; --j) {
                    rank |= masks[j];
                    if (o & (1 << j)) break;
                }
            } else {
                rank = rank_attacks[c][o] << (8 * r);
            }
            if (c == 0) {
                for (int i = r - 1; i >= 0; --i) {
                    file |= masks[8 * i];
                    if (o & (1 << i)) break;
                }
                for (int i = r + 1; i <= 7; ++i) {
                    file |= masks[8 * i];
                    if (o & (1 << i)) break;
                }
            } else {
                file = file_attacks[8 * r][o] << c;
            }
            rank_attacks[s][o] = rank;
            file_attacks[s][o] = file;
        }

        // a8-h1 direction (step 7): lowest-index square has the smallest row.
        {
            const int n = a8h1_length[s];
            const int d = r + c;
            const int f = d <= 7 ? d : 8 * (d - 7) + 7;
            for (int o = 0; o < (1 << n); ++o) {
                U64 blockers = 0;
                for (int i = 0; i < n; ++i)
                    if (o & (1 << i)) blockers |= masks[f + 7 * i];
                a8h1_attacks[s][o] = walk(s, -7, blockers, [](int q) { return (q >> 3) >= 1 && (q & 7) <= 6; }) |
                                     walk(s, 7, blockers, [](int q) { return (q >> 3) <= 6 && (q & 7) >= 1; });
            }
            // Past the diagonal's own bits the index repeats its low bits: a lookup masks the
            // shifted board with 0xFF alone, not with a mask of the diagonal's length.
            for (int o = 1 << n; o < 256; ++o) a8h1_attacks[s][o] = a8h1_attacks[s][o & length_mask[n]];
        }
        // a1-h8 direction (step 9).
        {
            const int n = a1h8_length[s];
            const int e = c - r;
            const int f = e >= 0 ? e : 8 * (-e);
            for (int o = 0; o < (1 << n); ++o) {
                U64 blockers = 0;
                for (int i = 0; i < n; ++i)
                    if (o & (1 << i)) blockers |= masks[f + 9 * i];
                a1h8_attacks[s][o] = walk(s, -9, blockers, [](int q) { return (q >> 3) >= 1 && (q & 7) >= 1; }) |
                                     walk(s, 9, blockers, [](int q) { return (q >> 3) <= 6 && (q & 7) <= 6; });
            }
            for (int o = 1 << n; o < 256; ++o) a1h8_attacks[s][o] = a1h8_attacks[s][o & length_mask[n]];
        }
        rook_rays[s] = rank_attacks[s][0] | file_attacks[s][0];
        bishop_rays[s] = a8h1_attacks[s][0] | a1h8_attacks[s][0];
    }
}

const AttackTables& AttackTables::instance() {
    static const AttackTables tables;
    return tables;
}

}  // namespace pel
