#include "qr_payload.h"

#include <cstddef>

const char Qr_EmptyPayloadText[] = "Tavenor";

namespace {

constexpr char kCardStart[] = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
constexpr char kCardEnd[] = "END:VCARD";
constexpr char kLineEnd[] = "\r\n";
// The home page box starts with this text; left as it is, it names no page.
constexpr char kHomePageStart[] = "http://";

// How a card value is written: every value has its line breaks escaped (a raw break
// would start a new property); text values also escape the characters that separate
// values and components.
enum class CardValue { Plain, Text };

// A line break of an edit box (CR LF), and a CR or LF standing alone, all become the
// two characters \n, so that the value stays on its property's line.
std::string EscapeCardValue(const std::string& value, CardValue kind) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out += "\\n";
      continue;
    }
    if (kind == CardValue::Text && (c == '\\' || c == ',' || c == ';')) out += '\\';
    out += c;
  }
  return out;
}

// WIFI: readers split at ; and : and take a backslash as the escape of the next character.
std::string EscapeWifiValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

struct CardProperty {
  const char* name;
  std::string Qr_PayloadFields::*field;
  CardValue kind;
};

// Card properties in the order they are written. The fax goes in as a telephone of
// type FAX: a property named FAX is no vCard property, and readers drop it.
const CardProperty kCardProperties[] = {
    {"N:", &Qr_PayloadFields::cardName, CardValue::Text},
    {"ORG:", &Qr_PayloadFields::cardCompany, CardValue::Text},
    {"TITLE:", &Qr_PayloadFields::cardTitle, CardValue::Text},
    {"TEL:", &Qr_PayloadFields::cardPhone, CardValue::Plain},
    {"TEL;CELL:", &Qr_PayloadFields::cardMobile, CardValue::Plain},
    {"TEL;TYPE=FAX:", &Qr_PayloadFields::cardFax, CardValue::Plain},
    {"EMAIL:", &Qr_PayloadFields::cardEmail, CardValue::Plain},
    {"URL:", &Qr_PayloadFields::cardHomePage, CardValue::Plain},
    {"ADR:", &Qr_PayloadFields::cardAddress, CardValue::Text},
    {"NOTE:", &Qr_PayloadFields::cardNote, CardValue::Text},
};

std::string BuildCard(const Qr_PayloadFields& f) {
  std::string card = kCardStart;
  for (const CardProperty& p : kCardProperties) {
    const std::string& value = f.*p.field;
    if (value.empty()) continue;
    if (p.field == &Qr_PayloadFields::cardHomePage && value == kHomePageStart) continue;
    card += p.name;
    card += EscapeCardValue(value, p.kind);
    card += kLineEnd;
  }
  return card + kCardEnd;
}

std::string BuildWifi(const Qr_PayloadFields& f) {
  std::string wifi = "WIFI:";
  switch (f.wifiEncryption) {
    case WifiWpa:
      wifi += "T:WPA;";
      break;
    case WifiWep:
      wifi += "T:WEP;";
      break;
    default:
      break;  // no encryption, or no item selected
  }
  return wifi + "S:" + EscapeWifiValue(f.wifiSsid) + ";P:" + EscapeWifiValue(f.wifiPassword) + ";";
}

}  // namespace

std::string Qr_BuildPayload(int kind, const Qr_PayloadFields& f) {
  switch (kind) {
    case KindText:
      return f.text;
    case KindCard:
      return BuildCard(f);
    case KindUrl:
      return f.url;
    case KindPhone:
      return "TEL:" + f.phone;
    case KindSms:
      return "SMSTO:" + f.smsNumber + ":" + f.smsText;
    case KindWifi:
      return BuildWifi(f);
    default:
      return std::string();
  }
}

std::string Qr_EncoderText(const std::string& payload) {
  return payload.empty() ? std::string(Qr_EmptyPayloadText) : payload;
}
