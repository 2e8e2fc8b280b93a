// QR Code encoder core (ISO/IEC 18004, model 2, versions 1 to 40): data encoding and
// symbol construction on one working record. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "enc_tables.h"

// GCC or Clang on x86 (32- or 64-bit): the vector forms (SSE2, popcount, AVX2) are built,
// each chosen at run time where the processor has it; elsewhere only the portable forms.
#if defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__))
#define ENC_X86 1
#else
#define ENC_X86 0
#endif

enum {
  ENC_MAX_DATA_CODEWORDS = 2956,  // 40-L
  ENC_MAX_CODEWORDS = 3706,
  ENC_MAX_BLOCK = 153,  // longest block (data + error correction)
  ENC_MAX_BITS = ENC_MAX_DATA_CODEWORDS * 8,
  ENC_MAX_TEXT = 7089,             // most characters any symbol holds (numeric, 40-L)
  ENC_MAX_SEGMENTS = ENC_MAX_TEXT  // the first split makes at most one segment per byte
};

// Module flags while the symbol is built.
enum {
  ENC_FUNCTION = 0x20,  // finder, separator, timing, alignment, format/version area, dark module
  ENC_FUNCTION_DARK = 0x10,
  ENC_DATA_BIT = 0x02,  // the data bit placed here is 1
  ENC_DATA_DARK = 0x01  // the data module is dark after masking
};

// The working record of one encoding. Construction does no work; every field is
// written before it is read. sizeof(Enc_Encoder) is about 74 KB (the segment table alone
// takes 35 KB: one entry per byte of the longest text). TavenorEcd keeps it on the heap
// (the last call's record kept for the next, a call on another thread meanwhile taking a
// record of its own), so that the call itself needs only the small frames
// of the functions below (the mask search's packed planes, about 27 KB, are the largest);
// tests and benchmarks allocate it as they like. Nothing is shared between records, so
// calls on different records may run on several threads at once.
struct Enc_Encoder {
  int32_t level;                                      // 0 L, 1 M, 2 Q, 3 H
  int32_t version;                                    // 1 to 40
  int32_t mask;                                       // -1 until chosen, then 0 to 7
  int32_t moduleCount;                                // N = 4 * version + 17
  uint8_t matrix[ENC_MAX_MODULES * ENC_MAX_MODULES];  // column by column: x * 177 + y
  int32_t bitCount;                                   // bits in dataCodewords; -1 after an overflow
  uint8_t dataCodewords[ENC_MAX_DATA_CODEWORDS];
  int32_t segmentCount;
  uint8_t segmentModes[ENC_MAX_SEGMENTS];
  int32_t segmentLengths[ENC_MAX_SEGMENTS];  // characters; a Kanji segment counts bytes
  int32_t codewordCount;
  uint8_t finalCodewords[ENC_MAX_CODEWORDS];  // interleaved data and error correction
  uint8_t workArea[ENC_MAX_BLOCK];            // Reed-Solomon division of one block
};

inline uint8_t& Enc_Module(Enc_Encoder& e, int x, int y) {
  return e.matrix[x * ENC_MAX_MODULES + y];
}
inline uint8_t Enc_Module(const Enc_Encoder& e, int x, int y) {
  return e.matrix[x * ENC_MAX_MODULES + y];
}
inline bool Enc_IsDark(uint8_t module) {
  return (module & (ENC_FUNCTION_DARK | ENC_DATA_DARK)) != 0;
}

// ---- data encoding -------------------------------------------------------------------
//
// Production runs Enc_EncodeData only; it calls the others in this order:
// Enc_ChooseVersion (which runs Enc_BuildBitStream per version group), then error
// correction and interleaving, then Enc_BuildSymbol. Each function below says which
// record fields it reads ("needs") and which it writes ("sets").

// The whole encoding: arguments as TavenorEcd. Refuses (false) arguments outside the
// contract (level 0-3, version 0-40, mask -1..7, data not NULL), an empty text, a text
// longer than ENC_MAX_TEXT bytes and data that does not fit. Needs nothing; sets every
// field. On success the matrix holds 1 (dark) or 0 (light) per module.
bool Enc_EncodeData(Enc_Encoder& e, int level, int version, int autoExtend, int mask,
                    const uint8_t* data, int length);
// The version to use for the record's level, 0 when the data fits no version. Needs
// level; sets what Enc_BuildBitStream sets, for the group that gave the version.
int Enc_ChooseVersion(Enc_Encoder& e, int requestedVersion, const uint8_t* data, int length);
// Segments and bit stream with the count widths of version group 0 (1-9), 1 (10-26) or
// 2 (27-40); false when the stream passes ENC_MAX_BITS. Needs nothing; sets
// segmentCount, segmentModes, segmentLengths, dataCodewords (the stream and the byte after
// it; the bytes after those are left as they were) and bitCount.
bool Enc_BuildBitStream(Enc_Encoder& e, const uint8_t* data, int length, int group);
int Enc_SegmentBitCost(int mode, int length, int group);
// Writes the lowest `count` bits of value at bit position pos (ORed into dataCodewords,
// which the caller has cleared); the new position, or -1.
int Enc_AppendBits(Enc_Encoder& e, int pos, uint32_t value, int count);

bool Enc_IsNumericChar(uint8_t c);
bool Enc_IsAlphanumericChar(uint8_t c);
// A Shift-JIS double-byte code of the Kanji-mode ranges.
bool Enc_IsKanjiPair(uint8_t first, uint8_t second);
bool Enc_IsWellFormedUtf8(const uint8_t* data, int length);
int Enc_KanjiValue(int pair);

// Reed-Solomon by long division in place: work holds d data codewords followed by room
// for e (d + e <= 153); afterwards its first e bytes are the error-correction codewords.
// The reference for tests: production divides by compile-time product tables, a machine
// word at a time, with the same result.
void Enc_ComputeEcc(uint8_t* work, int d, int e);
// Production's division: the e error-correction codewords of the d data codewords into out,
// by compile-time product tables, in two SSE2 registers when `sse2` (only where
// Enc_HasSse2()), else a machine word at a time. False, with nothing written, for an e that
// no block of the version table has.
bool Enc_EccByTables(const uint8_t* data, int d, int e, uint8_t* out, bool sse2);
bool Enc_HasSse2();
// memset for the record's tables and the symbol's bitmap: SSE2 stores where the processor
// has SSE2, in place of a call into the C runtime (slow under Windows's own for the few
// kilobytes of a call).
void Enc_FillBytes(void* p, uint8_t value, size_t count);

// ---- symbol construction -------------------------------------------------------------
//
// Production: Enc_BuildSymbol, which places the function patterns and the codewords,
// picks the mask with Enc_ChooseMask (packed scoring) when the record's mask is -1, adds
// the format information, then masks and turns the flags into 1/0 in one pass of its own
// (Enc_FinishSymbol).
// Enc_ApplyMask, Enc_PlaceFormatInfo on a flagged matrix and Enc_ScorePenalty are the
// module-by-module references that tests compare the fast paths with.

// Needs version, level, mask, moduleCount, codewordCount and finalCodewords; sets matrix
// (1 dark, 0 light per module of the N x N part) and mask (the chosen one when it was -1).
void Enc_BuildSymbol(Enc_Encoder& e);
// Its last pass: the record's mask applied and every module of the flagged matrix (format
// information placed) turned into 1 (dark) or 0 (light), sixteen modules at a time in SSE2
// when `sse2` (only where Enc_HasSse2()), else a machine word at a time. Needs
// moduleCount, mask and the flagged matrix; sets matrix.
void Enc_FinishSymbol(Enc_Encoder& e, bool sse2);
// Need version and moduleCount; set matrix flags (the matrix cleared beforehand).
void Enc_PlaceFunctionPatterns(Enc_Encoder& e);
void Enc_PlaceFinderPattern(Enc_Encoder& e, int x, int y);
void Enc_PlaceAlignmentPattern(Enc_Encoder& e, int x, int y);
void Enc_PlaceVersionInfo(Enc_Encoder& e);
// Needs moduleCount, codewordCount, finalCodewords and the function flags of the matrix;
// sets the data bits (ENC_DATA_BIT) of the other modules.
void Enc_PlaceCodewords(Enc_Encoder& e);
// Needs moduleCount and a flagged matrix; sets ENC_DATA_DARK of every data module.
void Enc_ApplyMask(Enc_Encoder& e, int mask);
// Needs level and moduleCount; sets the format modules and the dark module as function
// modules of the flagged matrix.
void Enc_PlaceFormatInfo(Enc_Encoder& e, int mask);
// Penalty of the current matrix, module by module (dark as Enc_IsDark). Needs
// moduleCount and matrix, flagged or 1/0.
int Enc_ScorePenalty(const Enc_Encoder& e);

// Packed form of a dark/light matrix for fast penalty scoring, in words of the machine's
// width (64 bits on 64-bit targets, 32 bits on 32-bit ones, where 64-bit arithmetic takes
// pairs of registers): rows[4 + y] holds row y (bit x % B of word x / B is module (x, y),
// B = ENC_PACK_BITS), cols[4 + x] holds column x (bit y % B of word y / B). Four light
// lines on each side stand for "outside the symbol"; bits past N are 0.
#if UINTPTR_MAX > 0xFFFFFFFFu
typedef uint64_t Enc_PackWord;
#else
typedef uint32_t Enc_PackWord;
#endif
enum {
  ENC_PACK_BITS = int(8 * sizeof(Enc_PackWord)),
  ENC_PACK_WORDS = (ENC_MAX_MODULES + ENC_PACK_BITS - 1) / ENC_PACK_BITS,
  ENC_PACK_MARGIN = 4,
  ENC_PACK_LINES = ENC_MAX_MODULES + 2 * ENC_PACK_MARGIN
};
struct Enc_PackedMatrix {
  Enc_PackWord rows[ENC_PACK_LINES][ENC_PACK_WORDS];
  Enc_PackWord cols[ENC_PACK_LINES][ENC_PACK_WORDS];
};
// Packs the record's N x N matrix (dark as Enc_IsDark).
void Enc_PackMatrix(const Enc_Encoder& e, Enc_PackedMatrix& p);
// The same penalty as Enc_ScorePenalty, computed on packed lines.
int Enc_ScorePacked(const Enc_PackedMatrix& p, int n);
// The mask of lowest penalty for the record's placed codewords (ties keep the lower mask),
// scored on packed planes: what production uses. Needs level, moduleCount and the matrix
// after Enc_PlaceFunctionPatterns and Enc_PlaceCodewords; sets nothing.
int Enc_ChooseMask(const Enc_Encoder& e);
// Enc_ChooseMask uses the processor's popcount instruction where the processor has one;
// this is the same search without it, for processors without it (and for tests).
int Enc_ChooseMaskPortable(const Enc_Encoder& e);
// The forms of the search, each with the same result: machine words with the carry-save
// tally, machine words with the popcount instruction, and four masks at a time in AVX2's
// 64-bit lanes. Enc_ChooseMask takes the last of them that the processor has.
enum { ENC_MASK_SEARCH_PORTABLE, ENC_MASK_SEARCH_POPCOUNT, ENC_MASK_SEARCH_AVX2 };
bool Enc_HasMaskSearch(int form);
// The search in the given form, which must be one the processor has (Enc_HasMaskSearch).
int Enc_ChooseMaskWith(const Enc_Encoder& e, int form);
