// Windows code pages through iconv.
#include "dcd_charset_iconv.h"

#include <iconv.h>

#include <cerrno>

namespace dcd {
namespace {

// UTF-8, UTF-16 and UTF-32 page numbers get nullptr here; Convert in the charset code handles
// those itself before it calls a converter.
const char* IconvName(int cp) {
  switch (cp) {
    case 437:
      return "CP437";
    case 874:
      return "CP874";
    case 932:
      return "CP932";
    case 936:
      return "GBK";
    case 949:
      return "CP949";
    case 950:
      return "BIG5";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1252:
      return "CP1252";
    case 1256:
      return "CP1256";
    case 54936:
      return "GB18030";
    case 28591:
      return "ISO-8859-1";
    case 28592:
      return "ISO-8859-2";
    case 28593:
      return "ISO-8859-3";
    case 28594:
      return "ISO-8859-4";
    case 28595:
      return "ISO-8859-5";
    case 28596:
      return "ISO-8859-6";
    case 28597:
      return "ISO-8859-7";
    case 28598:
      return "ISO-8859-8";
    case 28599:
      return "ISO-8859-9";
    case 28603:
      return "ISO-8859-13";
    case 28605:
      return "ISO-8859-15";
    default:
      return nullptr;
  }
}

}  // namespace

// *utf8 is replaced, not appended to, and only on success.
bool IconvConvert(int codePage, const uint8_t* bytes, size_t n, std::string* utf8) {
  const char* name = IconvName(codePage);
  if (!name || !utf8) return false;
  iconv_t cd = iconv_open("UTF-8", name);
  // iconv_open reports failure as -1, not as a null pointer.
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // The extra 16 bytes keep the buffer non-empty for n = 0, where the loop is skipped and the
  // result is an empty string.
  std::string out(n * 4 + 16, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  size_t inLeft = n, outLeft = out.size();
  char* o = &out[0];
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {
        // Resizing may move the buffer, so the write position is saved as an offset and rebuilt.
        // iconv has already advanced in and inLeft past the converted input, so the next call
        // resumes there.
        const size_t used = o - &out[0];
        out.resize(out.size() * 2);
        o = &out[0] + used;
        outLeft = out.size() - used;
        continue;
      }
      ok = false;  // invalid or incomplete sequence
      break;
    }
  }
  // Closed before the result is tested, so both outcomes release the descriptor.
  iconv_close(cd);
  if (!ok) return false;
  // Cuts the unused zero bytes after the last one written.
  out.resize(o - &out[0]);
  *utf8 = out;
  return true;
}

}  // namespace dcd
