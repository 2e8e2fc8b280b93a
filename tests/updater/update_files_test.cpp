// The updater's Windows helpers that need no server: hashing through
// CryptoAPI, hex forms and the conversion into code page 936.
#include <gtest/gtest.h>

#include <string>

#include "update_files.h"

namespace {

TEST(UpdateHash, KnownDigestsOfEveryAlgorithm) {
  struct Case {
    int algorithm;
    std::string data;
    const char* hex;
  } cases[] = {
      {0, "", "D41D8CD98F00B204E9800998ECF8427E"},
      {0, "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {1, "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {2, "abc", "DA853B0D3F88D99B30283A69E6DED6BB"},
      {3, "abc", "A448017AAF21D8525FC10AE87AA6729D"},
      {4, "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {5, "abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {6, "abc",
       "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C"
       "825A7"},
      {7, "abc",
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3F"
       "EEBBD"
       "454D4423643CE80E2A9AC94FA54CA49F"},
      {8, "abc", ""},
      {-1, "abc", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update_HashBytes(c.data, c.algorithm), c.hex) << c.algorithm;
  }
  std::string zeros(100000, '\0');
  EXPECT_EQ(Update_HashBytes(zeros, 0).size(), 32u);
  EXPECT_NE(Update_HashBytes(zeros, 0), Update_HashBytes(zeros + '\1', 0));
}

TEST(UpdateHash, HexFormsAndCodePageText) {
  EXPECT_EQ(Update_BytesToHex(std::string("\x00\xAB\x5C", 3), false), "00AB5C");
  EXPECT_EQ(Update_BytesToHex(std::string("\x00\xAB\x5C", 3), true), "00 AB 5C");
  EXPECT_EQ(Update_BytesToHex("", false), "");
  EXPECT_EQ(Update_Utf8ToCodePage("\xE4\xB8\xAD"
                                  "a"),
            std::string("\xD6\xD0"
                        "a"));
  EXPECT_FALSE(Update_Utf8ToCodePage("\xF0\x9F\x98\x80"));  // no form in code page 936
  EXPECT_FALSE(Update_Utf8ToCodePage("\xC3"));
}

}  // namespace
