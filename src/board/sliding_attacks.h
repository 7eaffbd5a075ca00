// The sliding-piece lookups of AttackTables, which read a Board's occupancy: in a header of
// their own, below both, so that bittables.h and board.h include neither the other.
#pragma once
#include <cstddef>
#include <cstdint>

#include "board/bittables.h"
#include "board/board.h"

namespace pel {

// Byte i (bits 8i to 8i+7) of a bitboard in memory, read as one byte where the processor is
// little-endian: a rank or file index then needs no 64-bit shift (on a 32-bit processor a shift
// across two words).
inline unsigned boardByte(const U64& x, int i) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    return reinterpret_cast<const unsigned char*>(&x)[i];
#else
    return static_cast<unsigned>(x >> (8 * i)) & 0xFF;
#endif
}

inline U64 AttackTables::rankAttacks(const Board& b, Square s) const {
    return rank_attacks[s][boardByte(b.occupied[WHITE], s >> 3) | boardByte(b.occupied[BLACK], s >> 3)];
}
// The file's byte of the rotated board is rl90_map[s] >> 3, that is 7 - (s & 7).
inline U64 AttackTables::fileAttacks(const Board& b, Square s) const {
    return file_attacks[s][boardByte(b.occupiedRl90, (s & 7) ^ 7)];
}
// 32-bit processors, whose 64-bit shifts span two registers.
#if defined(__arm__) || defined(__i386__)
#define PEL_HALF_WORDS 1
#else
#define PEL_HALF_WORDS 0
#endif

// The index of a diagonal starting at bit `shift` of a rotated board. The diagonal tables
// repeat their entries past the diagonal's length (bits of the next diagonals in the index
// change nothing), so the index needs no mask of the length; and since no diagonal crosses
// bit 32, a 32-bit processor takes it from the one half that holds it.
inline std::size_t diagonalIndex(U64 x, int shift) {
#if PEL_HALF_WORDS
    const std::uint32_t half = (shift & 32) ? static_cast<std::uint32_t>(x >> 32) : static_cast<std::uint32_t>(x);
    return (half >> (shift & 31)) & 0xFF;
#else
    return static_cast<std::size_t>((x >> shift) & 0xFF);
#endif
}

inline U64 AttackTables::a8h1Attacks(const Board& b, Square s) const {
    return a8h1_attacks[s][diagonalIndex(b.occupiedA8h1, a8h1_shift[s])];
}
inline U64 AttackTables::a1h8Attacks(const Board& b, Square s) const {
    return a1h8_attacks[s][diagonalIndex(b.occupiedA1h8, a1h8_shift[s])];
}
inline U64 AttackTables::rookAttacks(const Board& b, Square s) const { return rankAttacks(b, s) | fileAttacks(b, s); }
inline U64 AttackTables::bishopAttacks(const Board& b, Square s) const { return a8h1Attacks(b, s) | a1h8Attacks(b, s); }
inline U64 AttackTables::queenAttacks(const Board& b, Square s) const {
    return rookAttacks(b, s) | bishopAttacks(b, s);
}

}  // namespace pel
