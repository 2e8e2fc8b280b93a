// Symbol detection: finder patterns, their grouping into symbols, alignment
// patterns, the perspective transform and the sampling of module grids.
#pragma once
#include <cstdint>
#include <vector>

#include "dcd_core.h"
#include "dcd_image.h"

namespace dcd {

struct Point {
  double x = 0, y = 0;
};

// A finder pattern seen in the picture: its centre, module size, how many scan lines
// confirmed it, and the length of its diagonal run over that of its horizontal and
// vertical ones, in pixel steps: 1 for a finder square to the pixel axes, 0.5 for one
// turned by 45 degrees (which tells how the finder is turned, up to a mirror image).
struct FinderCandidate {
  double x = 0, y = 0, module = 0;
  int count = 0;
  double diagonal = 1;
};

// Finds the finder patterns (1:1:3:1:1 dark and light runs, confirmed across
// columns and diagonally; centres from the centroid of the 3 x 3 centre block).
// `inverted` looks for light-on-dark patterns. At most maxCandidates are kept, so
// that finder-like noise cannot make the work explode; those seen on fewer than two
// scan lines are dropped.
std::vector<FinderCandidate> FindFinders(const BinaryImage& bin, bool inverted,
                                         size_t maxCandidates = 400);

// Three finders that may be the corners of one symbol: indexes of the top-left,
// top-right and bottom-left finder (in symbol orientation, so that a mirrored
// symbol comes out transposed), the module count estimated from their distances,
// and a score (lower is better).
struct FinderTriple {
  int tl = 0, tr = 0, bl = 0;
  int dim = 0;
  double score = 0;
};
// All plausible triples among the `maxFinders` most confirmed candidates, best first.
std::vector<FinderTriple> GroupFinders(const std::vector<FinderCandidate>& finders,
                                       size_t maxFinders = 120);

// Plane projective map from module coordinates (u, v) (the top-left corner of the
// symbol is (0, 0), one module is 1) to picture coordinates (pixel i covers [i, i+1)).
struct Homography {
  double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Point Map(double u, double v) const;
  // From four correspondences; false when they are degenerate.
  bool FromPoints(const Point src[4], const Point dst[4]);
  // The affine map taking the three finder centres to their places in a symbol of dim modules.
  static Homography Affine(Point tl, Point tr, Point bl, int dim);
  // A projective guess from the three finder centres and their module sizes: the
  // sizes tell how the scale changes across the symbol (a photo taken at an angle).
  static Homography Perspective(const FinderCandidate& tl, const FinderCandidate& tr,
                                const FinderCandidate& bl, int dim);
};

// The picture and its binarisation, with the polarity searched for.
struct DetectView {
  const GreyImage* grey = nullptr;
  const BinaryImage* bin = nullptr;
  bool inverted = false;
  bool Dark(int x, int y) const { return bin->At(x, y) != inverted; }
  bool Inside(double x, double y) const {
    return x >= 0 && y >= 0 && x < bin->width && y < bin->height;
  }
};

// The three finders of one candidate symbol (top-left, top-right, bottom-left).
struct FinderCorners {
  FinderCandidate tl, tr, bl;
};

// The version information of the candidate symbol near its top-right and
// bottom-left finders; 0 when neither block is readable for any module count near dim.
int ReadVersionNear(const DetectView& view, const FinderCorners& f, int dim);

// Searches the alignment pattern nearest the bottom-right corner (versions 2 and
// above) around where `guess` puts it; true with its centre in *found. Binary
// matches the binarised picture; Grey matches grey levels, nearer the guess (blur
// can wash the lone centre module out of the binarised picture).
enum class Match { Binary, Grey };
bool FindCornerAlignment(const DetectView& view, const Homography& guess, int dim, Point* found,
                         Match match = Match::Binary);

// The first estimate from the finders alone: the projective guess when their
// module sizes differ clearly (a photo at an angle), else the affine map (sizes
// measured on blurred or noisy finders differ a little anyway).
Homography FinderGuess(const FinderCorners& f, int dim, bool* projective = nullptr);

// The alignment pattern centred at module coordinates (cu, cv), searched within
// `radius` modules of where `guess` puts it moved by `shift` pixels.
bool FindAlignmentNear(const DetectView& view, const Homography& guess, double cu, double cv,
                       Point shift, double radius, Point* found, Match match = Match::Binary);

// Local corrections of a transform: how far every alignment pattern lies from
// where the transform puts it (a curved or unevenly stretched symbol), interpolated
// between the patterns.
struct AlignmentMesh {
  std::vector<double> centres;  // alignment centre coordinates, 6.5 first, in modules
  std::vector<Point> shift;     // centres x centres picture offsets, row-major
  bool found = false;           // at least one pattern was seen
  // Where a coordinate lies: the cell between two centres and the weight of the
  // second (a sampler finds them once per row and per column).
  struct Span {
    int cell = 0;
    double weight = 0;
  };
  Span Along(double t) const;
  Point ShiftAt(Span u, Span v) const;
  Point Shift(double u, double v) const { return ShiftAt(Along(u), Along(v)); }
};
AlignmentMesh RefineByAlignment(const DetectView& view, const Homography& h, int dim);

// How a candidate is mapped: through the corner alignment pattern (when one is
// found), by the projective guess from the finder sizes, or by the affine map.
enum class Fit { Alignment, Perspective, Affine };
// The transform for a symbol of dim modules; *used tells which fit it is (an
// alignment fit falls back to FinderGuess when no pattern is found).
Homography LocateSymbol(const DetectView& view, const FinderCorners& f, int dim, Fit fit,
                        Fit* used = nullptr);

// How well the two timing patterns (row and column 6 between the finders) show
// their alternation under h: the fraction of matching modules of the worse line
// and of both together. Stops early, with both fractions 0, once either line falls
// below `floor` or both together below `bothFloor`.
void TimingScore(const DetectView& view, const Homography& h, int dim, double* worse, double* both,
                 double floor = 0, double bothFloor = 0);

// The share of the three finder patterns with their separators (8 x 8 modules at
// each of three corners) that the picture shows under h: a triple of finder-like
// clutter seldom reaches a high share, a real symbol nearly always does. Stops
// early, with 0, once the share cannot reach `floor`.
double FinderAreaScore(const DetectView& view, const Homography& h, int dim,
                       const AlignmentMesh* mesh = nullptr, double floor = 0);
// Whether FinderAreaScore reaches `share`: stops as soon as that is decided either
// way, the modules likeliest to miss looked at first.
bool FinderAreaShows(const DetectView& view, const Homography& h, int dim,
                     const AlignmentMesh* mesh, double share);

// Samples every module (several points per module, compared with the local
// threshold); modules close to the threshold are marked unsure, unless so many are
// that erasures would come near the error-correction capacity (then none is).
// (du, dv) shift the sampling points, in modules; `mesh` adds local corrections.
ModuleGrid SampleGrid(const DetectView& view, const Homography& h, int dim, double du = 0,
                      double dv = 0, const AlignmentMesh* mesh = nullptr);

// For blurred pictures: the grey level at every module centre, pushed away from the
// mean of its eight neighbours by `sharpen` times the difference (undoing part of
// the blur, which lets a lone module fade towards its surroundings), then compared
// with the local threshold.
ModuleGrid SampleGridSharpened(const DetectView& view, const Homography& h, int dim,
                               double sharpen);

}  // namespace dcd
