// Symbol construction: function patterns, codeword placement, masking, format and
// version information, and the penalty that picks the mask.
#include <cstdlib>
#include <cstring>

#include "enc_encoder.h"
#include "enc_tables.h"

namespace {

constexpr uint8_t kFinderRows[7] = {0x7F, 0x41, 0x5D, 0x5D, 0x5D, 0x41, 0x7F};
constexpr uint8_t kAlignmentRows[5] = {0x1F, 0x11, 0x15, 0x11, 0x1F};

constexpr bool MaskConditionOf(int mask, int i, int j)
{
    switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

// Every mask condition repeats every 12 rows and every 12 columns.
constexpr int kPeriod = 12;

struct MaskTables {
    bool cell[8][kPeriod][kPeriod];                      // [mask][row % 12][column % 12]
    uint64_t row[8][kPeriod][ENC_PACK_WORDS];            // bits over x for a row y (y % 12)
    uint64_t col[8][kPeriod][ENC_PACK_WORDS];            // bits over y for a column x (x % 12)
};

constexpr MaskTables MakeMaskTables()
{
    MaskTables t{};
    for (int m = 0; m < 8; ++m)
        for (int r = 0; r < kPeriod; ++r) {
            for (int c = 0; c < kPeriod; ++c)
                t.cell[m][r][c] = MaskConditionOf(m, r, c);
            for (int b = 0; b < 64 * ENC_PACK_WORDS; ++b) {
                if (MaskConditionOf(m, r, b % kPeriod))
                    t.row[m][r][b / 64] |= uint64_t(1) << (b % 64);
                if (MaskConditionOf(m, b % kPeriod, r))
                    t.col[m][r][b / 64] |= uint64_t(1) << (b % 64);
            }
        }
    return t;
}

constexpr MaskTables kMasks = MakeMaskTables();

void SetFunction(Enc_Encoder& e, int x, int y, bool dark)
{
    Enc_Module(e, x, y) = dark ? (ENC_FUNCTION | ENC_FUNCTION_DARK) : ENC_FUNCTION;
}

// Calls put(x, y, dark) for the 30 format modules of the word and the dark module.
template <class Put>
void ForEachFormatModule(int n, uint32_t word, Put put)
{
    for (int k = 0; k < 15; ++k) {
        const bool dark = (word >> k) & 1;
        if (k < 6) put(8, k, dark);
        else if (k == 6) put(8, 7, dark);
        else if (k == 7) put(8, 8, dark);
        else if (k == 8) put(7, 8, dark);
        else put(14 - k, 8, dark);
        if (k < 8) put(n - 1 - k, 8, dark);
        else put(8, n - 15 + k, dark);
    }
    put(8, n - 8, true);
}

inline int Popcount(uint64_t v)
{
    return __builtin_popcountll(v);
}

// Run (rule 1) and finder-like (rule 3) penalties of the lines that run along the index
// of `a`; each word holds 64 such lines side by side.
int ScoreLines(const uint64_t (*a)[ENC_PACK_WORDS], int n, int words, const uint64_t* valid)
{
    const uint64_t(*line)[ENC_PACK_WORDS] = a + ENC_PACK_MARGIN;
    int runs = 0;
    int finders = 0;
    for (int w = 0; w < words; ++w) {
        const uint64_t v = valid[w];
        // eq[t]: module t equals module t + 1
        uint64_t eq0 = ~(line[0][w] ^ line[1][w]) & v;
        uint64_t eq1 = ~(line[1][w] ^ line[2][w]) & v;
        uint64_t eq2 = ~(line[2][w] ^ line[3][w]) & v;
        uint64_t before = v;   // t = 0 starts a run on every line
        for (int t = 0; t + 5 <= n; ++t) {
            const uint64_t eq3 = ~(line[t + 3][w] ^ line[t + 4][w]) & v;
            // five equal modules from t; a run of k >= 5 has k - 4 such windows
            const uint64_t window = eq0 & eq1 & eq2 & eq3;
            runs += Popcount(window) + 2 * Popcount(window & before);
            before = ~eq0;
            eq0 = eq1;
            eq1 = eq2;
            eq2 = eq3;
        }
        for (int p = 0; p + 7 <= n; ++p) {
            const uint64_t* q[15];
            for (int k = 0; k < 15; ++k)
                q[k] = line[p - 4 + k];
            // q[4 + k] is module p + k; outside lines are light
            uint64_t f = q[4][w] & ~q[5][w] & q[6][w] & q[7][w] & q[8][w] & ~q[9][w] & q[10][w];
            f &= ~q[3][w] & ~q[11][w];
            const uint64_t nearLight = ~(q[0][w] | q[1][w] | q[2][w]);
            const uint64_t farLight = ~(q[12][w] | q[13][w] | q[14][w]);
            finders += Popcount(f & (nearLight | farLight) & v);
        }
    }
    return runs + 40 * finders;
}

inline uint64_t ShiftDown1(const uint64_t* r, int w, int words)
{
    // bit x of the result is bit x + 1 of the line
    return (r[w] >> 1) | (w + 1 < words ? r[w + 1] << 63 : 0);
}

} // namespace

bool Enc_MaskCondition(int mask, int row, int column)
{
    return kMasks.cell[mask < 0 || mask > 7 ? 7 : mask][row % kPeriod][column % kPeriod];
}

uint32_t Enc_FormatWord(int level, int mask)
{
    const uint32_t data = static_cast<uint32_t>(((level ^ 1) & 3) << 3 | (mask & 7));
    uint32_t rem = data << 10;
    for (int bit = 14; bit >= 10; --bit)
        if (rem & (1u << bit))
            rem ^= 0x537u << (bit - 10);
    return ((data << 10) | rem) ^ 0x5412;
}

uint32_t Enc_VersionWord(int version)
{
    uint32_t rem = static_cast<uint32_t>(version) << 12;
    for (int bit = 17; bit >= 12; --bit)
        if (rem & (1u << bit))
            rem ^= 0x1F25u << (bit - 12);
    return (static_cast<uint32_t>(version) << 12) | rem;
}

void Enc_PlaceFinderPattern(Enc_Encoder& e, int x, int y)
{
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            SetFunction(e, x + c, y + r, (kFinderRows[r] >> (6 - c)) & 1);
}

void Enc_PlaceAlignmentPattern(Enc_Encoder& e, int x, int y)
{
    if (Enc_Module(e, x, y) & ENC_FUNCTION)
        return;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            SetFunction(e, x - 2 + c, y - 2 + r, (kAlignmentRows[r] >> (4 - c)) & 1);
}

void Enc_PlaceVersionInfo(Enc_Encoder& e)
{
    if (e.version < 7)
        return;
    const int n = e.moduleCount;
    const uint32_t word = Enc_VersionWord(e.version);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            const bool dark = (word >> (3 * i + j)) & 1;
            SetFunction(e, i, n - 11 + j, dark);
            SetFunction(e, n - 11 + j, i, dark);
        }
}

void Enc_PlaceFunctionPatterns(Enc_Encoder& e)
{
    const int n = e.moduleCount;
    Enc_PlaceFinderPattern(e, 0, 0);
    Enc_PlaceFinderPattern(e, n - 7, 0);
    Enc_PlaceFinderPattern(e, 0, n - 7);
    for (int i = 0; i < 8; ++i) {   // separators
        SetFunction(e, 7, i, false);
        SetFunction(e, i, 7, false);
        SetFunction(e, n - 8 + i, 7, false);
        SetFunction(e, n - 8, i, false);
        SetFunction(e, 7, n - 8 + i, false);
        SetFunction(e, i, n - 8, false);
    }
    for (int i = 0; i <= 8; ++i) {  // format areas, filled in later
        SetFunction(e, 8, i, false);
        SetFunction(e, i, 8, false);
    }
    for (int i = 0; i < 8; ++i) {
        SetFunction(e, 8, n - 8 + i, false);
        SetFunction(e, n - 8 + i, 8, false);
    }
    Enc_PlaceVersionInfo(e);
    const int32_t* row = Enc_VersionTable[e.version];
    const int count = row[ENC_VT_ALIGN_COUNT];
    for (int i = 0; i < count; ++i) {
        const int a = row[ENC_VT_ALIGN + i];
        Enc_PlaceAlignmentPattern(e, a, 6);
        Enc_PlaceAlignmentPattern(e, 6, a);
        for (int j = 0; j < count; ++j)
            Enc_PlaceAlignmentPattern(e, a, row[ENC_VT_ALIGN + j]);
    }
    for (int i = 8; i <= n - 9; ++i) {
        SetFunction(e, i, 6, i % 2 == 0);
        SetFunction(e, 6, i, i % 2 == 0);
    }
}

void Enc_PlaceCodewords(Enc_Encoder& e)
{
    const int n = e.moduleCount;
    const int bits = e.codewordCount * 8;
    int k = 0;
    // Two-module-wide columns from the right, upward first, skipping the timing column.
    for (int right = n - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        const bool upward = ((right + 1) & 2) == 0;
        for (int step = 0; step < n; ++step) {
            const int y = upward ? n - 1 - step : step;
            for (int c = 0; c < 2; ++c) {
                uint8_t& m = Enc_Module(e, right - c, y);
                if (m & ENC_FUNCTION)
                    continue;
                if (k < bits) {
                    if ((e.finalCodewords[k >> 3] >> (7 - (k & 7))) & 1)
                        m = ENC_DATA_BIT;
                    ++k;
                }
            }
        }
    }
}

void Enc_ApplyMask(Enc_Encoder& e, int mask)
{
    const int n = e.moduleCount;
    const int m = mask < 0 || mask > 7 ? 7 : mask;
    for (int x = 0; x < n; ++x) {
        uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
        const int c = x % kPeriod;
        for (int y = 0; y < n; ++y) {
            if (col[y] & ENC_FUNCTION)
                continue;
            const bool cond = kMasks.cell[m][y % kPeriod][c];
            col[y] = static_cast<uint8_t>((col[y] & ~ENC_DATA_DARK) | (((col[y] >> 1) ^ cond) & 1));
        }
    }
}

void Enc_PlaceFormatInfo(Enc_Encoder& e, int mask)
{
    ForEachFormatModule(e.moduleCount, Enc_FormatWord(e.level, mask),
                        [&](int x, int y, bool dark) { SetFunction(e, x, y, dark); });
}

int Enc_ScorePenalty(const Enc_Encoder& e)
{
    const int n = e.moduleCount;
    auto dark = [&](int x, int y) { return Enc_IsDark(Enc_Module(e, x, y)); };
    // module t of line l: columns first (l = x, t = y), then rows (l = y, t = x)
    auto at = [&](bool rows, int l, int t) { return rows ? dark(t, l) : dark(l, t); };
    int score = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 1;
        for (int l = 0; l < n; ++l) {
            int start = 0;
            while (start < n - 4) {
                const bool c = at(rows, l, start);
                int end = start + 1;
                while (end < n && at(rows, l, end) == c)
                    ++end;
                if (end - start >= 5)
                    score += end - start - 2;
                start = end;
            }
        }
    }
    for (int x = 0; x + 1 < n; ++x)
        for (int y = 0; y + 1 < n; ++y) {
            const bool c = dark(x, y);
            if (dark(x + 1, y) == c && dark(x, y + 1) == c && dark(x + 1, y + 1) == c)
                score += 3;
        }
    static const bool kPattern[7] = {true, false, true, true, true, false, true};
    for (int pass = 0; pass < 2; ++pass) {
        const bool rows = pass == 1;
        auto lightOrOutside = [&](int l, int t) { return t < 0 || t >= n || !at(rows, l, t); };
        for (int l = 0; l < n; ++l)
            for (int p = 0; p + 7 <= n; ++p) {
                bool match = true;
                for (int k = 0; k < 7 && match; ++k)
                    match = at(rows, l, p + k) == kPattern[k];
                if (!match || !lightOrOutside(l, p - 1) || !lightOrOutside(l, p + 7))
                    continue;
                const bool nearSide = lightOrOutside(l, p - 2) && lightOrOutside(l, p - 3) && lightOrOutside(l, p - 4);
                const bool farSide = lightOrOutside(l, p + 8) && lightOrOutside(l, p + 9) && lightOrOutside(l, p + 10);
                if (nearSide || farSide)
                    score += 40;
            }
    }
    int light = 0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            light += !dark(x, y);
    const int q = 100 * light / (n * n);
    score += std::abs(50 - q) / 5 * 10;
    return score;
}

void Enc_PackMatrix(const Enc_Encoder& e, Enc_PackedMatrix& p)
{
    std::memset(&p, 0, sizeof p);
    const int n = e.moduleCount;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (Enc_IsDark(Enc_Module(e, x, y))) {
                p.rows[ENC_PACK_MARGIN + y][x >> 6] |= uint64_t(1) << (x & 63);
                p.cols[ENC_PACK_MARGIN + x][y >> 6] |= uint64_t(1) << (y & 63);
            }
}

int Enc_ScorePacked(const Enc_PackedMatrix& p, int n)
{
    const int words = (n + 63) / 64;
    uint64_t valid[ENC_PACK_WORDS];
    uint64_t validBlock[ENC_PACK_WORDS];   // top-left corners of 2 x 2 blocks: x <= n - 2
    for (int w = 0; w < ENC_PACK_WORDS; ++w) {
        auto upTo = [&](int limit) {
            const int bits = limit - 64 * w;
            return bits >= 64 ? ~uint64_t(0) : bits <= 0 ? 0 : (uint64_t(1) << bits) - 1;
        };
        valid[w] = upTo(n);
        validBlock[w] = upTo(n - 1);
    }
    int score = ScoreLines(p.cols, n, words, valid)     // lines along x: the rows
              + ScoreLines(p.rows, n, words, valid);    // lines along y: the columns
    int blocks = 0;
    int dark = 0;
    const uint64_t(*rows)[ENC_PACK_WORDS] = p.rows + ENC_PACK_MARGIN;
    for (int y = 0; y < n; ++y)
        for (int w = 0; w < words; ++w)
            dark += Popcount(rows[y][w]);
    for (int y = 0; y + 1 < n; ++y) {
        uint64_t vertical[ENC_PACK_WORDS];
        for (int w = 0; w < words; ++w)
            vertical[w] = ~(rows[y][w] ^ rows[y + 1][w]);
        for (int w = 0; w < words; ++w) {
            const uint64_t horizontal = ~(rows[y][w] ^ ShiftDown1(rows[y], w, words));
            blocks += Popcount(vertical[w] & ShiftDown1(vertical, w, words) & horizontal & validBlock[w]);
        }
    }
    score += 3 * blocks;
    const int q = 100 * (n * n - dark) / (n * n);
    score += std::abs(50 - q) / 5 * 10;
    return score;
}

namespace {

// The placed codewords and function patterns in packed form, once per symbol; each mask
// is then a few word operations per line.
struct MaskSearch {
    uint64_t dataRows[ENC_MAX_MODULES][ENC_PACK_WORDS];
    uint64_t dataCols[ENC_MAX_MODULES][ENC_PACK_WORDS];
    uint64_t fixedRows[ENC_MAX_MODULES][ENC_PACK_WORDS];   // function modules and bits past N
    uint64_t fixedCols[ENC_MAX_MODULES][ENC_PACK_WORDS];
    uint64_t darkRows[ENC_MAX_MODULES][ENC_PACK_WORDS];    // dark function modules
    uint64_t darkCols[ENC_MAX_MODULES][ENC_PACK_WORDS];
    Enc_PackedMatrix packed;
};

void Pack(const Enc_Encoder& e, MaskSearch& s)
{
    const int n = e.moduleCount;
    const int words = (n + 63) / 64;
    for (int i = 0; i < n; ++i)
        for (int w = 0; w < ENC_PACK_WORDS; ++w) {
            const int bits = n - 64 * w;
            const uint64_t pad = bits >= 64 ? 0 : bits <= 0 ? ~uint64_t(0) : ~((uint64_t(1) << bits) - 1);
            s.dataRows[i][w] = s.dataCols[i][w] = 0;
            s.darkRows[i][w] = s.darkCols[i][w] = 0;
            s.fixedRows[i][w] = s.fixedCols[i][w] = pad;
        }
    (void)words;
    for (int x = 0; x < n; ++x) {
        const uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
        const uint64_t xbit = uint64_t(1) << (x & 63);
        const int xw = x >> 6;
        uint64_t d[ENC_PACK_WORDS] = {}, f[ENC_PACK_WORDS] = {}, k[ENC_PACK_WORDS] = {};
        for (int y = 0; y < n; ++y) {
            const uint8_t m = col[y];
            const uint64_t isData = (m >> 1) & 1;
            const uint64_t isFixed = (m >> 5) & 1;
            const uint64_t isDark = (m >> 4) & 1;
            d[y >> 6] |= isData << (y & 63);
            f[y >> 6] |= isFixed << (y & 63);
            k[y >> 6] |= isDark << (y & 63);
            s.dataRows[y][xw] |= (0 - isData) & xbit;
            s.fixedRows[y][xw] |= (0 - isFixed) & xbit;
            s.darkRows[y][xw] |= (0 - isDark) & xbit;
        }
        for (int w = 0; w < ENC_PACK_WORDS; ++w) {
            s.dataCols[x][w] = d[w];
            s.fixedCols[x][w] |= f[w];
            s.darkCols[x][w] = k[w];
        }
    }
    std::memset(&s.packed, 0, sizeof s.packed);
}

void ApplyPackedMask(const Enc_Encoder& e, MaskSearch& s, int mask)
{
    const int n = e.moduleCount;
    const int words = (n + 63) / 64;
    uint64_t(*rows)[ENC_PACK_WORDS] = s.packed.rows + ENC_PACK_MARGIN;
    uint64_t(*cols)[ENC_PACK_WORDS] = s.packed.cols + ENC_PACK_MARGIN;
    for (int i = 0; i < n; ++i) {
        const uint64_t* rp = kMasks.row[mask][i % kPeriod];
        const uint64_t* cp = kMasks.col[mask][i % kPeriod];
        for (int w = 0; w < words; ++w) {
            rows[i][w] = ((s.dataRows[i][w] ^ rp[w]) & ~s.fixedRows[i][w]) | s.darkRows[i][w];
            cols[i][w] = ((s.dataCols[i][w] ^ cp[w]) & ~s.fixedCols[i][w]) | s.darkCols[i][w];
        }
    }
    ForEachFormatModule(n, Enc_FormatWord(e.level, mask), [&](int x, int y, bool dark) {
        const uint64_t xb = uint64_t(1) << (x & 63), yb = uint64_t(1) << (y & 63);
        if (dark) {
            rows[y][x >> 6] |= xb;
            cols[x][y >> 6] |= yb;
        } else {
            rows[y][x >> 6] &= ~xb;
            cols[x][y >> 6] &= ~yb;
        }
    });
}

} // namespace

int Enc_ChooseMask(const Enc_Encoder& e)
{
    MaskSearch s;
    Pack(e, s);
    int best = 0;
    int bestScore = 0;
    for (int m = 0; m < 8; ++m) {
        ApplyPackedMask(e, s, m);
        const int score = Enc_ScorePacked(s.packed, e.moduleCount);
        if (m == 0 || score < bestScore) {
            best = m;
            bestScore = score;
        }
    }
    return best;
}

void Enc_BuildSymbol(Enc_Encoder& e)
{
    std::memset(e.matrix, 0, sizeof e.matrix);
    Enc_PlaceFunctionPatterns(e);
    Enc_PlaceCodewords(e);
    if (e.mask < 0)
        e.mask = Enc_ChooseMask(e);
    Enc_ApplyMask(e, e.mask);
    Enc_PlaceFormatInfo(e, e.mask);
    const int n = e.moduleCount;
    for (int x = 0; x < n; ++x) {
        uint8_t* col = e.matrix + x * ENC_MAX_MODULES;
        for (int y = 0; y < n; ++y)
            col[y] = Enc_IsDark(col[y]) ? 1 : 0;
    }
}
