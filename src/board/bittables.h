// Square numbering, bit-scan tables, rotated-board maps and attack tables.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/pieces.h"

namespace pel {

using U64 = std::uint64_t;

// 0 = h8, 7 = a8, 56 = h1, 63 = a1; row = s >> 3 (0 is rank 8), column = s & 7 (0 is the h-file).
extern const char* const square_names[64];

// Process-wide single-bit masks and 16-bit bit-scan table.
struct MsbTable {
    std::uint8_t v[65536];
    constexpr MsbTable() : v() {
        v[0] = 16;
        for (int top = 0; top < 16; ++top)
            for (int i = 1 << top; i < (2 << top); ++i) v[i] = static_cast<std::uint8_t>(15 - top);
    }
};

struct BitTables {
    U64 masks[64];
    // Fixed data, so it is built by the compiler; highestBit reads it without an accessor call.
    static constexpr MsbTable msb_table{};

    // Built on first use (the first Board), then shared read-only.
    static const BitTables& instance();

private:
    BitTables();
};

// The bit of each square as a constant table, for make and unmake: one load from a fixed
// address, where a shift needs two words and several instructions on a 32-bit processor.
struct SquareBitTable {
    U64 v[64];
    constexpr SquareBitTable() : v() {
        for (int s = 0; s < 64; ++s) v[s] = U64(1) << s;
    }
};
inline constexpr SquareBitTable kSquareBits{};

// Index of the most significant set bit, or -1 for 0; 16-bit chunks from the top.
inline int highestBit(U64 b) {
    const std::uint8_t* msb = BitTables::msb_table.v;
    if (b >> 48) return 63 - msb[b >> 48];
    if (b >> 32) return 47 - msb[(b >> 32) & 0xFFFF];
    if (b >> 16) return 31 - msb[(b >> 16) & 0xFFFF];
    return 15 - msb[b & 0xFFFF];
}

// Fixed permutation, shift and length tables of the rotated occupancy boards.
struct RotationMaps {
    std::uint8_t rl90[64], a8h1[64], a1h8[64], a8h1_shift[64], a1h8_shift[64], a8h1_len[64], a1h8_len[64];
    U64 rl90_bit[64], a8h1_bit[64], a1h8_bit[64];  // the mapped bits themselves
    constexpr RotationMaps()
        : rl90(), a8h1(), a1h8(), a8h1_shift(), a1h8_shift(), a8h1_len(), a1h8_len(), rl90_bit(), a8h1_bit(),
          a1h8_bit() {
        for (int s = 0; s < 64; ++s) {
            const int r = s >> 3, c = s & 7;
            rl90[s] = static_cast<std::uint8_t>(8 * (7 - c) + r);
            // a8-h1 direction: same r + c; the lowest-index square has the smallest row.
            const int d = r + c;
            const int dshift = d <= 6 ? 15 + 7 * d : (d == 7 ? 0 : 8 * (d - 7));
            const int dminRow = d <= 7 ? 0 : d - 7;
            const int dmaxRow = d <= 7 ? d : 7;
            a8h1_shift[s] = static_cast<std::uint8_t>(dshift);
            a8h1_len[s] = static_cast<std::uint8_t>(dmaxRow - dminRow + 1);
            a8h1[s] = static_cast<std::uint8_t>(dshift + (r - dminRow));
            // a1-h8 direction: same c - r.
            const int e = c - r;
            const int eshift = e == 0 ? 56 : (e > 0 ? 56 - 7 * e : 8 * (-e - 1));
            const int eminRow = e >= 0 ? 0 : -e;
            const int emaxRow = e >= 0 ? 7 - e : 7;
            a1h8_shift[s] = static_cast<std::uint8_t>(eshift);
            a1h8_len[s] = static_cast<std::uint8_t>(emaxRow - eminRow + 1);
            a1h8[s] = static_cast<std::uint8_t>(eshift + (r - eminRow));
            rl90_bit[s] = U64(1) << rl90[s];
            a8h1_bit[s] = U64(1) << a8h1[s];
            a1h8_bit[s] = U64(1) << a1h8[s];
        }
    }
};
inline constexpr RotationMaps kRotationMaps{};

inline constexpr const std::uint8_t (&rl90_map)[64] = kRotationMaps.rl90;
inline constexpr const std::uint8_t (&a8h1_map)[64] = kRotationMaps.a8h1;
inline constexpr const std::uint8_t (&a1h8_map)[64] = kRotationMaps.a1h8;
inline constexpr const std::uint8_t (&a8h1_shift)[64] = kRotationMaps.a8h1_shift;
inline constexpr const std::uint8_t (&a1h8_shift)[64] = kRotationMaps.a1h8_shift;
inline constexpr const std::uint8_t (&a8h1_length)[64] = kRotationMaps.a8h1_len;
inline constexpr const std::uint8_t (&a1h8_length)[64] = kRotationMaps.a1h8_len;
inline constexpr U64 length_mask[9] = {0, 1, 3, 7, 15, 31, 63, 127, 255};

// Index of the highest set bit of a non-empty bitboard. Same result as highestBit; the
// compiler picks the best scan the target has (two 32-bit scans on 32-bit ARM).
inline Square topBit(U64 b) { return static_cast<Square>(63 ^ __builtin_clzll(b)); }

struct Board;

class AttackTables {
public:
    AttackTables();
    // The one set that the engine's objects share read-only, built on first use.
    static const AttackTables& instance();

    U64 masks[64];
    U64 knight_attacks[64];
    U64 rank_attacks[64][256];
    U64 file_attacks[64][256];
    U64 a8h1_attacks[64][256];
    U64 a1h8_attacks[64][256];
    U64 king_attacks[64];
    // Empty-board attack sets of rook and bishop: a slider with no opponent piece on its lines
    // captures nothing, which the capture generator checks before the rotated lookups.
    U64 rook_rays[64];
    U64 bishop_rays[64];

    // These read the board's occupancy: defined in board/sliding_attacks.h.
    inline U64 rankAttacks(const Board& b, Square s) const;
    inline U64 fileAttacks(const Board& b, Square s) const;
    inline U64 a8h1Attacks(const Board& b, Square s) const;
    inline U64 a1h8Attacks(const Board& b, Square s) const;
    inline U64 rookAttacks(const Board& b, Square s) const;
    inline U64 bishopAttacks(const Board& b, Square s) const;
    inline U64 queenAttacks(const Board& b, Square s) const;
};

}  // namespace pel
