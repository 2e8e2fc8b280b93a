// Reed-Solomon decoding of QR Code blocks over GF(256) (0x11D, generator roots
// alpha^0 .. alpha^(e-1)), correcting errors and erasures.
#pragma once
#include <cstdint>
#include <vector>

namespace dcd {

// Corrects one block in place: block[0] is the first (highest-degree) codeword,
// the last ecCount codewords are the error-correction codewords. erasures lists
// positions (indexes into block) known to be unreliable; each costs one check
// codeword instead of two. spare check codewords are kept out of the correction
// (2 x errors + erasures <= ecCount - spare) so that they still check the result:
// with every check codeword spent on erasures any word at all "corrects".
// Returns the number of codewords changed, or -1 when the block cannot be
// corrected (the block is then left as it was).
int RsCorrect(uint8_t* block, int n, int ecCount, const std::vector<int>& erasures = {},
              int spare = 0);

}  // namespace dcd
