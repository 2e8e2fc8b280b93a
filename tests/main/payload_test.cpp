// Payloads of the six content kinds, built from field texts.
#include <gtest/gtest.h>

#include <string>

#include "qr_payload.h"

namespace {

// Common to all card cases. The end line has no line break after it, so a card with no fields is
// exactly these two strings joined.
const std::string kStart = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
const std::string kEnd = "END:VCARD";

struct PayloadCase {
  const char* what;
  int kind;
  Qr_PayloadFields fields;
  std::string expected;
};

// The member pointer names the one text to fill; all others keep their defaults, so the expected
// card has a single line between start and end.
Qr_PayloadFields Card(std::string Qr_PayloadFields::*field, std::string value) {
  Qr_PayloadFields f;
  f.*field = std::move(value);
  return f;
}

// The encryption is a plain int so that 0, no item selected, can be passed as well. Like WifiOpen
// it leaves out the T: part, while P: stays even with an empty password.
Qr_PayloadFields Wifi(int encryption, std::string ssid, std::string password) {
  Qr_PayloadFields f;
  f.wifiEncryption = encryption;
  f.wifiSsid = std::move(ssid);
  f.wifiPassword = std::move(password);
  return f;
}

TEST(Payload, Kinds) {
  // Filled for several kinds at once, so each case also shows that a payload takes nothing from
  // another kind's fields.
  Qr_PayloadFields all;
  all.text = "a;b\r\nc";
  all.url = "www.example.com";
  all.phone = "+86 10 1234";
  all.smsNumber = "10086";
  all.smsText = "hi: there";
  // The number stays empty but keeps its colon, which gives SMSTO::hello.
  Qr_PayloadFields sms;
  sms.smsText = "hello";
  Qr_PayloadFields full;
  full.cardName = "Zhang";
  full.cardCompany = "Tavenor";
  full.cardTitle = "Dev";
  full.cardPhone = "010,123";
  full.cardMobile = "138";
  full.cardFax = "010-9";
  full.cardEmail = "z@x.cn";
  full.cardHomePage = "http://x.cn/";
  full.cardAddress = "Road 1";
  full.cardNote = "hi";
  // Chinese text in UTF-8 passes through every kind unchanged.
  const std::string chinese = "\xE4\xBA\x8C\xE7\xBB\xB4\xE7\xA0\x81";

  // In cards a line break becomes a backslash and n, so a note cannot begin a line of its own such
  // as END:VCARD. CR LF counts as one break, a lone CR or LF as one each: "c\n\r" ends in two, as
  // LF CR is no pair. Names, company, title, address and note also get a backslash before a
  // backslash, comma or semicolon, but not before a colon. The Wi-Fi texts escape colons and
  // quotes too. The literals double each backslash once more for C++.
  const PayloadCase cases[] = {
      {"text as typed", KindText, all, "a;b\r\nc"},
      {"empty text", KindText, {}, ""},
      {"url as typed, no scheme added", KindUrl, all, "www.example.com"},
      {"phone", KindPhone, all, "TEL:+86 10 1234"},
      {"sms", KindSms, all, "SMSTO:10086:hi: there"},
      {"sms, empty number", KindSms, sms, "SMSTO::hello"},
      {"unknown kind", 7, all, ""},
      {"kind 0", 0, all, ""},
      {"empty card", KindCard, {}, kStart + kEnd},
      {"card, name only, home page at its start text", KindCard,
       [] {
         Qr_PayloadFields f;
         f.cardName = "Zhang";
         f.cardHomePage = "http://";
         return f;
       }(),
       kStart + "N:Zhang\r\n" + kEnd},
      {"home page start text in capitals", KindCard,
       Card(&Qr_PayloadFields::cardHomePage, "HTTP://"), kStart + "URL:HTTP://\r\n" + kEnd},
      {"every card field, in order", KindCard, full,
       kStart +
           "N:Zhang\r\nORG:Tavenor\r\nTITLE:Dev\r\nTEL:010,123\r\nTEL;CELL:138\r\n"
           "TEL;TYPE=FAX:010-9\r\nEMAIL:z@x.cn\r\nURL:http://x.cn/\r\nADR:Road 1\r\nNOTE:hi\r\n" +
           kEnd},
      {"a fax is a telephone of type FAX", KindCard, Card(&Qr_PayloadFields::cardFax, "123"),
       kStart + "TEL;TYPE=FAX:123\r\n" + kEnd},
      {"two-line note", KindCard,
       Card(&Qr_PayloadFields::cardNote, "line one\r\nTEL:123\r\nEND:VCARD"),
       kStart + "NOTE:line one\\nTEL:123\\nEND:VCARD\r\n" + kEnd},
      {"lone CR and LF in a note", KindCard, Card(&Qr_PayloadFields::cardNote, "a\rb\nc\n\r"),
       kStart + "NOTE:a\\nb\\nc\\n\\n\r\n" + kEnd},
      {"text value escapes", KindCard, Card(&Qr_PayloadFields::cardNote, "a\\b,c;d:e"),
       kStart + "NOTE:a\\\\b\\,c\\;d:e\r\n" + kEnd},
      {"name escapes", KindCard, Card(&Qr_PayloadFields::cardName, "Li;Si,Jr"),
       kStart + "N:Li\\;Si\\,Jr\r\n" + kEnd},
      {"company escapes", KindCard, Card(&Qr_PayloadFields::cardCompany, "A,B"),
       kStart + "ORG:A\\,B\r\n" + kEnd},
      {"title escapes", KindCard, Card(&Qr_PayloadFields::cardTitle, "A;B"),
       kStart + "TITLE:A\\;B\r\n" + kEnd},
      {"address escapes", KindCard, Card(&Qr_PayloadFields::cardAddress, "1 Road, Bei\\jing"),
       kStart + "ADR:1 Road\\, Bei\\\\jing\r\n" + kEnd},
      {"a phone keeps its comma (a pause)", KindCard,
       Card(&Qr_PayloadFields::cardPhone, "010,,123;4"), kStart + "TEL:010,,123;4\r\n" + kEnd},
      {"e-mail and url keep their characters", KindCard,
       [] {
         // Commas and semicolons stay bare in these two fields, unlike in the name or the note: a
         // backslash would change the address itself.
         Qr_PayloadFields f;
         f.cardEmail = "a,b@c";
         f.cardHomePage = "http://x/?a=1;b=2";
         return f;
       }(),
       kStart + "EMAIL:a,b@c\r\nURL:http://x/?a=1;b=2\r\n" + kEnd},
      {"line break in a phone", KindCard, Card(&Qr_PayloadFields::cardMobile, "1\r\n2"),
       kStart + "TEL;CELL:1\\n2\r\n" + kEnd},
      {"chinese card text", KindCard, Card(&Qr_PayloadFields::cardName, chinese),
       kStart + "N:" + chinese + "\r\n" + kEnd},
      {"open wifi, empty password", KindWifi, Wifi(WifiOpen, "home", ""), "WIFI:S:home;P:;"},
      {"wpa", KindWifi, Wifi(WifiWpa, "home", "secret"), "WIFI:T:WPA;S:home;P:secret;"},
      {"wep", KindWifi, Wifi(WifiWep, "home", "k"), "WIFI:T:WEP;S:home;P:k;"},
      {"no encryption item selected", KindWifi, Wifi(0, "home", "k"), "WIFI:S:home;P:k;"},
      {"wifi escapes", KindWifi, Wifi(WifiWpa, "my;net", "pa:ss\\1"),
       "WIFI:T:WPA;S:my\\;net;P:pa\\:ss\\\\1;"},
      {"wifi comma and quote", KindWifi, Wifi(WifiOpen, "\"a,b\"", "ab;cd"),
       "WIFI:S:\\\"a\\,b\\\";P:ab\\;cd;"},
      {"chinese network name", KindWifi, Wifi(WifiWpa, chinese, "p"),
       "WIFI:T:WPA;S:" + chinese + ";P:p;"},
  };
  // EXPECT lets the remaining cases run after a failure, and the case's description tells which
  // one it was.
  for (const PayloadCase& c : cases)
    EXPECT_EQ(Qr_BuildPayload(c.kind, c.fields), c.expected) << c.what;
}

// The substitution belongs to Qr_EncoderText alone: Qr_BuildPayload returns an empty string for
// empty text, as the table above shows. Text that is not empty passes through unchanged, here "x".
TEST(Payload, EmptyPayloadEncodesTheProductName) {
  EXPECT_EQ(Qr_EncoderText(Qr_BuildPayload(KindText, {})), "Tavenor");
  EXPECT_EQ(Qr_EncoderText("x"), "x");
}

}  // namespace
