// Square numbering, bit-scan tables, rotated-board maps and attack tables.
#pragma once
#include <cstdint>

namespace pel {

using U64 = std::uint64_t;

// 0 = h8, 7 = a8, 56 = h1, 63 = a1; row = s >> 3 (0 is rank 8), column = s & 7 (0 is the h-file).
extern const char* const square_names[64];

// Process-wide single-bit masks and 16-bit bit-scan table.
struct MsbTable {
    std::uint8_t v[65536];
    constexpr MsbTable() : v() {
        v[0] = 16;
        for (int i = 1; i < 65536; ++i) {
            int top = 0;
            while ((i >> (top + 1)) != 0) ++top;
            v[i] = static_cast<std::uint8_t>(15 - top);
        }
    }
};

struct BitTables {
    U64 masks[64];
    // Fixed data, so it is built by the compiler; highestBit reads it without an accessor call.
    static constexpr MsbTable msb_table{};
    int draws[3845];  // values drawn from rand() at creation; read by nothing

    static const BitTables& instance();

private:
    BitTables();
};

// Index of the most significant set bit, or -1 for 0; 16-bit chunks from the top.
inline int highestBit(U64 b) {
    const std::uint8_t* msb = BitTables::msb_table.v;
    if (b >> 48) return 63 - msb[b >> 48];
    if (b >> 32) return 47 - msb[(b >> 32) & 0xFFFF];
    if (b >> 16) return 31 - msb[(b >> 16) & 0xFFFF];
    return 15 - msb[b & 0xFFFF];
}

extern const std::uint8_t rl90_map[64];
extern const std::uint8_t a8h1_map[64];
extern const std::uint8_t a1h8_map[64];
extern const std::uint8_t a8h1_shift[64];
extern const std::uint8_t a1h8_shift[64];
extern const std::uint8_t a8h1_length[64];
extern const std::uint8_t a1h8_length[64];
extern const U64 length_mask[9];

struct Board;

class AttackTables {
public:
    AttackTables();

    U64 masks[64];
    U64 knight_attacks[64];
    U64 rank_attacks[64][256];
    U64 file_attacks[64][256];
    U64 a8h1_attacks[64][256];
    U64 a1h8_attacks[64][256];
    U64 king_attacks[64];

    inline U64 rankAttacks(const Board& b, int s) const;
    inline U64 fileAttacks(const Board& b, int s) const;
    inline U64 a8h1Attacks(const Board& b, int s) const;
    inline U64 a1h8Attacks(const Board& b, int s) const;
    U64 rookAttacks(const Board& b, int s) const { return rankAttacks(b, s) | fileAttacks(b, s); }
    U64 bishopAttacks(const Board& b, int s) const { return a8h1Attacks(b, s) | a1h8Attacks(b, s); }
    U64 queenAttacks(const Board& b, int s) const { return rookAttacks(b, s) | bishopAttacks(b, s); }
};

}  // namespace pel

#include "board/board.h"

namespace pel {

inline U64 AttackTables::rankAttacks(const Board& b, int s) const {
    return rank_attacks[s][((b.w_occupied | b.b_occupied) >> (s & 0x38)) & 0xFF];
}
inline U64 AttackTables::fileAttacks(const Board& b, int s) const {
    return file_attacks[s][(b.occupied_rl90 >> (rl90_map[s] & 0x38)) & 0xFF];
}
inline U64 AttackTables::a8h1Attacks(const Board& b, int s) const {
    return a8h1_attacks[s][(b.occupied_a8h1 >> a8h1_shift[s]) & length_mask[a8h1_length[s]]];
}
inline U64 AttackTables::a1h8Attacks(const Board& b, int s) const {
    return a1h8_attacks[s][(b.occupied_a1h8 >> a1h8_shift[s]) & length_mask[a1h8_length[s]]];
}

}  // namespace pel
