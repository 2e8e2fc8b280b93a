// The picture corpus written by tools/pictures/make_corpus.py: its manifest, the
// grey pixels of every picture and the test of a decoder's answer against it.
// Shared by the corpus test and the decoder benchmark.
#pragma once
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dcd_core.h"

namespace corpus {

struct Picture {
  std::string name, category, kind;  // kind: "each" or "sequence"
  std::vector<std::string> texts;    // UTF-8
  dcd::GreyImage img;
};

inline std::string FromHex(const std::string& h) {
  std::string s;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    s += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return s;
}

inline bool ReadPgm(const std::string& path, dcd::GreyImage* img) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxv = 0;
  f >> magic >> w >> h >> maxv;
  if (magic != "P5" || w <= 0 || h <= 0 || maxv != 255) return false;
  f.get();
  img->width = w;
  img->height = h;
  img->pixels.resize(static_cast<size_t>(w) * h);
  f.read(reinterpret_cast<char*>(img->pixels.data()),
         static_cast<std::streamsize>(img->pixels.size()));
  return static_cast<bool>(f);
}

// Every picture of the manifest whose pixels could be read.
inline std::vector<Picture> Load(const std::string& dir) {
  std::vector<Picture> out;
  std::ifstream m(dir + "/manifest.tsv");
  std::string line;
  while (std::getline(m, line)) {
    std::istringstream in(line);
    Picture p;
    std::string fmt, texts;
    // A picture without a symbol (a hard negative) has no texts after the last tab.
    if (!std::getline(in, p.name, '\t') || !std::getline(in, p.category, '\t') ||
        !std::getline(in, fmt, '\t') || !std::getline(in, p.kind, '\t'))
      continue;
    std::getline(in, texts);
    std::istringstream t(texts);
    std::string hex;
    while (std::getline(t, hex, ',')) p.texts.push_back(FromHex(hex));
    if (ReadPgm(dir + "/" + p.name + ".pgm", &p.img)) out.push_back(std::move(p));
  }
  return out;
}

// What a decoder read: texts with their structured-append positions (-1 unknown).
using Answer = std::vector<std::pair<int, std::string>>;

// True when the answer holds every expected symbol (for a sequence: the parts joined
// in sequence order, or in some order when positions are unknown, give the text).
inline bool Complete(const Picture& p, Answer a) {
  if (p.kind == "sequence") {
    if (a.empty()) return false;
    std::sort(a.begin(), a.end());
    do {
      std::string joined;
      for (const auto& s : a) joined += s.second;
      if (joined == p.texts[0]) return true;
    } while (a.size() <= 4 && a[0].first < 0 && std::next_permutation(a.begin(), a.end()));
    return false;
  }
  std::vector<std::string> got;
  for (const auto& s : a) got.push_back(s.second);
  for (const std::string& want : p.texts) {
    auto it = std::find(got.begin(), got.end(), want);
    if (it == got.end()) return false;
    got.erase(it);
  }
  return true;
}

// True when every text read is one the picture holds (no misread symbol).
inline bool NoneWrong(const Picture& p, const Answer& a) {
  for (const auto& s : a) {
    bool known = false;
    for (const std::string& t : p.texts)
      known =
          known || t == s.second || (p.kind == "sequence" && t.find(s.second) != std::string::npos);
    if (!known) return false;
  }
  return true;
}

}  // namespace corpus
