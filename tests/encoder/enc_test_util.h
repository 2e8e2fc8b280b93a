// Helpers shared by the encoder tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "enc_encoder.h"

inline std::unique_ptr<Enc_Encoder> NewEncoder() {
  return std::unique_ptr<Enc_Encoder>(new Enc_Encoder);
}

inline const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Encodes with an explicit length; nullptr when the encoder refuses.
inline std::unique_ptr<Enc_Encoder> Encode(const std::string& text, int level, int version = 0,
                                           int mask = -1, int autoExtend = 1) {
  auto e = NewEncoder();
  if (!Enc_EncodeData(*e, level, version, autoExtend, mask, Bytes(text),
                      static_cast<int>(text.size())))
    return nullptr;
  return e;
}
