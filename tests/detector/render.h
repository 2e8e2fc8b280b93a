// Test pictures of symbols made by our encoder: placed with any scale, rotation,
// mirror and perspective, then blurred, noised, unevenly lit, inverted or coloured.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dcd_core.h"
#include "dcd_detect.h"
#include "enc_encoder.h"

namespace dettest {

// The module matrix of a text (row-major, 1 dark); size 0 when it does not encode.
inline dcd::ModuleGrid Encode(const std::string& text, int level, int version = 0, int mask = -1) {
  auto e = std::make_unique<Enc_Encoder>();
  dcd::ModuleGrid g;
  if (!Enc_EncodeData(*e, level, version, 1, mask, reinterpret_cast<const uint8_t*>(text.data()),
                      static_cast<int>(text.size())))
    return g;
  g.size = e->moduleCount;
  g.dark.resize(static_cast<size_t>(g.size) * g.size);
  for (int y = 0; y < g.size; ++y)
    for (int x = 0; x < g.size; ++x)
      g.dark[static_cast<size_t>(y) * g.size + x] = Enc_Module(*e, x, y) ? 1 : 0;
  return g;
}

inline dcd::GreyImage Blank(int w, int h, uint8_t value = 255) {
  dcd::GreyImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(static_cast<size_t>(w) * h, value);
  return img;
}

// Where a symbol goes: centre, module size in pixels, rotation in degrees, a
// perspective amount (the top edge narrower by that fraction, the bottom wider) and
// an optional mirror image.
struct Placement {
  double cx = 0, cy = 0, module = 4, angle = 0, perspective = 0;
  bool mirror = false;
};

inline dcd::Homography PlacementMap(const Placement& p, int n) {
  const dcd::Point src[4] = {{0, 0}, {double(n), 0}, {double(n), double(n)}, {0, double(n)}};
  dcd::Point dst[4];
  const double a = p.angle * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    double lx = (src[i].x - n / 2.0) * p.module, ly = (src[i].y - n / 2.0) * p.module;
    if (p.mirror) lx = -lx;
    lx *= src[i].y == 0 ? 1 - p.perspective : 1 + p.perspective;
    dst[i] = {p.cx + lx * c - ly * s, p.cy + lx * s + ly * c};
  }
  dcd::Homography h;
  h.FromPoints(src, dst);
  return h;
}

// Inverse of a 3 x 3 projective matrix.
inline dcd::Homography Inverse(const dcd::Homography& h) {
  const double* m = h.m;
  dcd::Homography r;
  double* o = r.m;
  o[0] = m[4] * m[8] - m[5] * m[7];
  o[1] = m[2] * m[7] - m[1] * m[8];
  o[2] = m[1] * m[5] - m[2] * m[4];
  o[3] = m[5] * m[6] - m[3] * m[8];
  o[4] = m[0] * m[8] - m[2] * m[6];
  o[5] = m[2] * m[3] - m[0] * m[5];
  o[6] = m[3] * m[7] - m[4] * m[6];
  o[7] = m[1] * m[6] - m[0] * m[7];
  o[8] = m[0] * m[4] - m[1] * m[3];
  return r;
}

// Draws the symbol with a quiet zone of `quiet` modules, anti-aliased; a square of
// `logo` times the symbol's width in its centre is painted mid-grey.
// `h` maps module coordinates to picture coordinates; `module` (the rough size of
// one module in pixels) chooses the supersampling.
inline void DrawMapped(dcd::GreyImage& img, const dcd::ModuleGrid& g, const dcd::Homography& h,
                       double module, int quiet = 4, double logo = 0, uint8_t dark = 0,
                       uint8_t light = 255) {
  const int n = g.size;
  const dcd::Homography inv = Inverse(h);
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (double u : {double(-quiet), double(n + quiet)})
    for (double v : {double(-quiet), double(n + quiet)}) {
      const dcd::Point q = h.Map(u, v);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x),
      y1 = std::max(y1, q.y);
    }
  const int ss = module < 3 ? 4 : 2;
  const double l0 = n * (0.5 - logo / 2), l1 = n * (0.5 + logo / 2);
  for (int y = std::max(0, int(y0)); y < std::min(img.height, int(y1) + 1); ++y)
    for (int x = std::max(0, int(x0)); x < std::min(img.width, int(x1) + 1); ++x) {
      int sum = 0, inside = 0;
      for (int sy = 0; sy < ss; ++sy)
        for (int sx = 0; sx < ss; ++sx) {
          const dcd::Point q = inv.Map(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss);
          if (q.x < -quiet || q.y < -quiet || q.x >= n + quiet || q.y >= n + quiet) continue;
          ++inside;
          int value = light;
          if (logo > 0 && q.x >= l0 && q.x < l1 && q.y >= l0 && q.y < l1) {
            value = 128;
          } else if (q.x >= 0 && q.y >= 0 && q.x < n && q.y < n) {
            if (g.dark[static_cast<size_t>(int(q.y)) * n + int(q.x)]) value = dark;
          }
          sum += value;
        }
      if (!inside) continue;
      uint8_t& px = img.pixels[static_cast<size_t>(y) * img.width + x];
      const int total = ss * ss;
      px = static_cast<uint8_t>((sum + px * (total - inside) + total / 2) / total);
    }
}

inline void Draw(dcd::GreyImage& img, const dcd::ModuleGrid& g, const Placement& p, int quiet = 4,
                 double logo = 0, uint8_t dark = 0, uint8_t light = 255) {
  DrawMapped(img, g, PlacementMap(p, g.size), p.module, quiet, logo, dark, light);
}

// One symbol of `text` drawn in the middle of a blank picture.
struct Scene {
  dcd::ModuleGrid grid;
  dcd::GreyImage img;
  Placement place;
};
inline Scene CentredSymbol(const std::string& text, int level, int width, int height, double module,
                           double angle = 0) {
  Scene s;
  s.grid = Encode(text, level);
  s.img = Blank(width, height);
  s.place.cx = width / 2.0;
  s.place.cy = height / 2.0;
  s.place.module = module;
  s.place.angle = angle;
  Draw(s.img, s.grid, s.place);
  return s;
}

// Two passes of a box blur of the given radius (close to a Gaussian).
inline void Blur(dcd::GreyImage& img, int radius) {
  std::vector<uint8_t> tmp(img.pixels.size());
  for (int pass = 0; pass < 2; ++pass)
    for (int dir = 0; dir < 2; ++dir) {
      const int w = img.width, h = img.height;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int sum = 0, cnt = 0;
          for (int k = -radius; k <= radius; ++k) {
            const int xx = dir == 0 ? x + k : x, yy = dir == 0 ? y : y + k;
            if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
            sum += img.pixels[static_cast<size_t>(yy) * w + xx];
            ++cnt;
          }
          tmp[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((sum + cnt / 2) / cnt);
        }
      img.pixels.swap(tmp);
    }
}

inline void Noise(dcd::GreyImage& img, double sigma, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> nd(0, sigma);
  for (auto& p : img.pixels) p = static_cast<uint8_t>(std::clamp(p + nd(rng), 0.0, 255.0));
}

// Light falling from full on the left to `dimmest` of it on the right.
inline void UnevenLight(dcd::GreyImage& img, double dimmest) {
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const double f = 1 - (1 - dimmest) * x / std::max(1, img.width - 1);
      uint8_t& p = img.pixels[static_cast<size_t>(y) * img.width + x];
      p = static_cast<uint8_t>(p * f);
    }
}

inline void Invert(dcd::GreyImage& img) {
  for (auto& p : img.pixels) p = static_cast<uint8_t>(255 - p);
}

// BGRA pixels: grey 0 becomes colour `dark`, 255 colour `light` (B, G, R), blended between.
inline std::vector<uint8_t> Colourise(const dcd::GreyImage& img, const uint8_t dark[3],
                                      const uint8_t light[3]) {
  std::vector<uint8_t> out(img.pixels.size() * 4);
  for (size_t i = 0; i < img.pixels.size(); ++i) {
    const int t = img.pixels[i];
    for (int c = 0; c < 3; ++c)
      out[4 * i + c] = static_cast<uint8_t>((dark[c] * (255 - t) + light[c] * t + 127) / 255);
    out[4 * i + 3] = 255;
  }
  return out;
}

}  // namespace dettest
