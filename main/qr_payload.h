// The text encoded into a symbol for each content kind of the create tab, built from
// the texts of that kind's input boxes. Pure functions: the window reads its controls
// into Qr_PayloadFields and hands them over.
//
// Texts are bytes and pass through unchanged except for the escapes below. Give them
// in UTF-8: the escapes look for ASCII characters, and in the ANSI code page (GBK) the
// backslash byte can also be the second byte of a Chinese character.
#pragma once

#include <string>

// The kinds of the create tab's kind list, in list order.
enum ContentKind {
  KindText = 1,
  KindCard = 2,
  KindUrl = 3,
  KindPhone = 4,
  KindSms = 5,
  KindWifi = 6
};

// Items of the WiFi encryption combo box (1-based, as the combo reports them).
enum WifiEncryption { WifiWpa = 1, WifiWep = 2, WifiOpen = 3 };

struct Qr_PayloadFields {
  std::string text;  // KindText
  // KindCard
  std::string cardName, cardCompany, cardTitle, cardPhone, cardMobile, cardFax, cardEmail,
      cardHomePage, cardAddress, cardNote;
  std::string url;                 // KindUrl
  std::string phone;               // KindPhone
  std::string smsNumber, smsText;  // KindSms
  // KindWifi
  int wifiEncryption = WifiWpa;
  std::string wifiSsid, wifiPassword;
};

// The payload of a kind; an unknown kind gives "". An empty payload is possible (an
// empty text box): the encoding step replaces it by Qr_EmptyPayloadText.
std::string Qr_BuildPayload(int kind, const Qr_PayloadFields& fields);

// What the encoder receives instead of an empty payload: the product's name.
extern const char Qr_EmptyPayloadText[];
// The payload itself, or Qr_EmptyPayloadText when it is empty.
std::string Qr_EncoderText(const std::string& payload);
