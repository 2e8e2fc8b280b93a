// Writes the card payload of the fields given on the command line (name, company,
// title, phone, mobile, fax, e-mail, home page, address, note; "\n" in an argument
// stands for the edit box's line break) to standard output, for the vCard reader test.
#include <cstdio>
#include <string>

#include "qr_payload.h"

namespace {

std::string WithLineBreaks(std::string s) {
  for (size_t at; (at = s.find("\\n")) != std::string::npos;) s.replace(at, 2, "\r\n");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string Qr_PayloadFields::*const order[] = {
      &Qr_PayloadFields::cardName,  &Qr_PayloadFields::cardCompany,  &Qr_PayloadFields::cardTitle,
      &Qr_PayloadFields::cardPhone, &Qr_PayloadFields::cardMobile,   &Qr_PayloadFields::cardFax,
      &Qr_PayloadFields::cardEmail, &Qr_PayloadFields::cardHomePage, &Qr_PayloadFields::cardAddress,
      &Qr_PayloadFields::cardNote};
  Qr_PayloadFields f;
  for (int i = 1; i < argc && i <= 10; ++i) f.*order[i - 1] = WithLineBreaks(argv[i]);
  const std::string card = Qr_BuildPayload(KindCard, f);
  std::fwrite(card.data(), 1, card.size(), stdout);
  return 0;
}
