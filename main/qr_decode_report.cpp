#include "qr_decode_report.h"

namespace {

const char kCrLf[] = "\r\n";

}  // namespace

std::string Qr_DecodeResultText(int count) {
  switch (count) {
    case 0:
      return "未找到 QR 代码符号。";
    case -1:
      return "文件未找到！";
    case -2:
      return "读取文件时发生错误。";
    case -3:
      return "无法读取此格式文件。";
    case -4:
      return "共享冲突，无法读取文件。";
    case -5:
      return "内存不足。";
    default:
      return std::string();
  }
}

std::string Qr_DecodeLevelText(int level) {
  switch (level) {
    case 0:
      return "最低 - 7%";
    case 1:
      return "低 - 15%";
    case 2:
      return "中等 - 25%";
    case 3:
      return "高 - 30%";
    default:
      return std::to_string(level);
  }
}

std::string Qr_FormatDecodeReport(const std::vector<Qr_DecodedSymbol>& symbols) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string report;
  for (size_t i = 0; i < symbols.size(); ++i) {
    const Qr_DecodedSymbol& s = symbols[i];
    report += "解码序号: " + std::to_string(i + 1) + kCrLf;
    report += "模型版本: " + std::to_string(s.version) + kCrLf;
    report += "容错等级: " + Qr_DecodeLevelText(s.level) + kCrLf;
    if (s.sequenceSize > 0) {
      // No line end of its own: it stands at the start of the data caption's line.
      const unsigned parity = static_cast<unsigned>(s.parity) & 0xFFu;
      report += ", 综合:" + std::to_string(static_cast<long long>(s.sequencePosition) + 1) + "/" +
                std::to_string(s.sequenceSize) + "(CD" + kHex[parity >> 4] + kHex[parity & 15] +
                "H)";
    }
    report += std::string("解码数据: ") + kCrLf;
    report += s.text + kCrLf;
  }
  if (report.size() >= 2) report.resize(report.size() - 2);
  return report;
}
