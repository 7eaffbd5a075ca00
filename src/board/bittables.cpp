#include "board/bittables.h"

#include <cstdlib>

namespace pel {

const char* const square_names[64] = {
    "h8", "g8", "f8", "e8", "d8", "c8", "b8", "a8", "h7", "g7", "f7", "e7", "d7", "c7", "b7", "a7",
    "h6", "g6", "f6", "e6", "d6", "c6", "b6", "a6", "h5", "g5", "f5", "e5", "d5", "c5", "b5", "a5",
    "h4", "g4", "f4", "e4", "d4", "c4", "b4", "a4", "h3", "g3", "f3", "e3", "d3", "c3", "b3", "a3",
    "h2", "g2", "f2", "e2", "d2", "c2", "b2", "a2", "h1", "g1", "f1", "e1", "d1", "c1", "b1", "a1"};

namespace {

struct Maps {
    std::uint8_t rl90[64], a8h1[64], a1h8[64], a8h1_shift[64], a1h8_shift[64], a8h1_len[64], a1h8_len[64];
    constexpr Maps() : rl90(), a8h1(), a1h8(), a8h1_shift(), a1h8_shift(), a8h1_len(), a1h8_len() {
        for (int s = 0; s < 64; ++s) {
            int r = s >> 3, c = s & 7;
            rl90[s] = static_cast<std::uint8_t>(8 * (7 - c) + r);
            int d = r + c;  // a8-h1 direction: same r + c
            int dshift = d <= 6 ? 15 + 7 * d : (d == 7 ? 0 : 8 * (d - 7));
            // lowest-index square has the smallest row; k counts rows from it
            int dminRow = d <= 7 ? 0 : d - 7;
            int dmaxRow = d <= 7 ? d : 7;
            a8h1_shift[s] = static_cast<std::uint8_t>(dshift);
            a8h1_len[s] = static_cast<std::uint8_t>(dmaxRow - dminRow + 1);
            a8h1[s] = static_cast<std::uint8_t>(dshift + (r - dminRow));
            int e = c - r;  // a1-h8 direction: same c - r
            int eshift = e == 0 ? 56 : (e > 0 ? 56 - 7 * e : 8 * (-e - 1));
            int eminRow = e >= 0 ? 0 : -e;
            int emaxRow = e >= 0 ? 7 - e : 7;
            a1h8_shift[s] = static_cast<std::uint8_t>(eshift);
            a1h8_len[s] = static_cast<std::uint8_t>(emaxRow - eminRow + 1);
            a1h8[s] = static_cast<std::uint8_t>(eshift + (r - eminRow));
        }
    }
};

constexpr Maps kMaps{};

}  // namespace

#define PEL_COPY_MAP(name, field)                                                                   \
    const std::uint8_t name[64] = {                                                                 \
        kMaps.field[0],  kMaps.field[1],  kMaps.field[2],  kMaps.field[3],  kMaps.field[4],  kMaps.field[5],  \
        kMaps.field[6],  kMaps.field[7],  kMaps.field[8],  kMaps.field[9],  kMaps.field[10], kMaps.field[11], \
        kMaps.field[12], kMaps.field[13], kMaps.field[14], kMaps.field[15], kMaps.field[16], kMaps.field[17], \
        kMaps.field[18], kMaps.field[19], kMaps.field[20], kMaps.field[21], kMaps.field[22], kMaps.field[23], \
        kMaps.field[24], kMaps.field[25], kMaps.field[26], kMaps.field[27], kMaps.field[28], kMaps.field[29], \
        kMaps.field[30], kMaps.field[31], kMaps.field[32], kMaps.field[33], kMaps.field[34], kMaps.field[35], \
        kMaps.field[36], kMaps.field[37], kMaps.field[38], kMaps.field[39], kMaps.field[40], kMaps.field[41], \
        kMaps.field[42], kMaps.field[43], kMaps.field[44], kMaps.field[45], kMaps.field[46], kMaps.field[47], \
        kMaps.field[48], kMaps.field[49], kMaps.field[50], kMaps.field[51], kMaps.field[52], kMaps.field[53], \
        kMaps.field[54], kMaps.field[55], kMaps.field[56], kMaps.field[57], kMaps.field[58], kMaps.field[59], \
        kMaps.field[60], kMaps.field[61], kMaps.field[62], kMaps.field[63]}

PEL_COPY_MAP(rl90_map, rl90);
PEL_COPY_MAP(a8h1_map, a8h1);
PEL_COPY_MAP(a1h8_map, a1h8);
PEL_COPY_MAP(a8h1_shift, a8h1_shift);
PEL_COPY_MAP(a1h8_shift, a1h8_shift);
PEL_COPY_MAP(a8h1_length, a8h1_len);
PEL_COPY_MAP(a1h8_length, a1h8_len);
#undef PEL_COPY_MAP

const U64 length_mask[9] = {0, 1, 3, 7, 15, 31, 63, 127, 255};

constexpr MsbTable BitTables::msb_table;

BitTables::BitTables() {
    for (int s = 0; s < 64; ++s) masks[s] = U64(1) << s;
    for (int& d : draws) d = std::rand();
}

const BitTables& BitTables::instance() {
    static const BitTables* const tables = new BitTables();
    return *tables;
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

AttackTables::AttackTables() : masks(), knight_attacks(), rank_attacks(), file_attacks(), a8h1_attacks(), a1h8_attacks(), king_attacks() {
    const BitTables& bt = BitTables::instance();
    for (int s = 0; s < 64; ++s) masks[s] = bt.masks[s];

    for (int s = 0; s < 64; ++s) {
        const int r = s >> 3, c = s & 7;
        struct Step { int off; bool ok; };
        const Step knight[8] = {{-17, r >= 2 && c >= 1}, {-15, r >= 2 && c <= 6}, {-10, r >= 1 && c >= 2},
                                {-6, r >= 1 && c <= 5},  {6, r <= 6 && c >= 2},   {10, r <= 6 && c <= 5},
                                {15, r <= 5 && c >= 1},  {17, r <= 5 && c <= 6}};
        const Step king[8] = {{-9, r >= 1 && c >= 1}, {-8, r >= 1}, {-7, r >= 1 && c <= 6}, {-1, c >= 1},
                              {1, c <= 6},            {7, r <= 6 && c >= 1}, {8, r <= 6}, {9, r <= 6 && c <= 6}};
        for (const Step& k : knight)
            if (k.ok) knight_attacks[s] |= masks[s + k.off];
        for (const Step& k : king)
            if (k.ok) king_attacks[s] |= masks[s + k.off];

        for (int o = 0; o < 256; ++o) {
            U64 rank = 0, file = 0;
            for (int j = c + 1; j <= 7; ++j) { rank |= masks[8 * r + j]; if (o & (1 << j)) break; }
            for (int j = c - 1; j >= 0; --j) { rank |= masks[8 * r + j]; if (o & (1 << j)) break; }
            for (int i = r - 1; i >= 0; --i) { file |= masks[8 * i + c]; if (o & (1 << i)) break; }
            for (int i = r + 1; i <= 7; ++i) { file |= masks[8 * i + c]; if (o & (1 << i)) break; }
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
                a8h1_attacks[s][o] =
                    walk(s, -7, blockers, [](int q) { return (q >> 3) >= 1 && (q & 7) <= 6; }) |
                    walk(s, 7, blockers, [](int q) { return (q >> 3) <= 6 && (q & 7) >= 1; });
            }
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
                a1h8_attacks[s][o] =
                    walk(s, -9, blockers, [](int q) { return (q >> 3) >= 1 && (q & 7) >= 1; }) |
                    walk(s, 9, blockers, [](int q) { return (q >> 3) <= 6 && (q & 7) <= 6; });
            }
        }
    }
}

}  // namespace pel
