#include "update_wizard_flow.h"

#include <cmath>

namespace {

// Rounds to the nearest whole number, halves up.
double RoundHalfUp(double value) { return std::floor(value + 0.5); }

std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Kilobytes of a byte count; a download never shows less than 1 KB.
double KilobytesShown(uint32_t bytes) {
  const double kilobytes = static_cast<float>(bytes) / 1024.0f;
  return kilobytes < 1 ? 1 : kilobytes;
}

}  // namespace

WizardAction Update_WizardActionFor(const std::string& caption, int32_t state) {
  if (caption == kWizardRefetch) {
    if (state == UPDATE_STATE_NO_VERSION) return WizardAction::QueryVersion;
    if (state == UPDATE_STATE_VERSION_KNOWN) return WizardAction::CompareFiles;
    return WizardAction::None;
  }
  if (caption == kWizardNext) {
    if (state == UPDATE_STATE_VERSION_KNOWN) return WizardAction::CompareFiles;
    if (state == UPDATE_STATE_COMPARED) return WizardAction::Download;
    return WizardAction::None;
  }
  if (caption == kWizardRedownload || caption == kWizardRetry) return WizardAction::Download;
  if (caption == kWizardFinish) {
    return state == UPDATE_STATE_FINISHED ? WizardAction::Finish : WizardAction::Close;
  }
  return WizardAction::None;
}

std::string Update_SizeText(double kilobytes) {
  // Negative, infinite and not-a-number values cannot come from a byte count.
  if (!(kilobytes >= 0) || std::isinf(kilobytes)) kilobytes = 0;
  return Grouped(static_cast<uint64_t>(RoundHalfUp(kilobytes))) + " KB";
}

std::string Update_PercentText(double percent) {
  if (!(percent >= 0) || std::isinf(percent)) return "-";
  const uint64_t tenths = static_cast<uint64_t>(RoundHalfUp(percent * 10));
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text + " %";
}

UpdateProgressCells Update_ProgressCells(uint32_t received, uint32_t total) {
  if (total == 0) return {Update_SizeText(KilobytesShown(received)), "-"};
  return {Update_SizeText(KilobytesShown(total)),
          Update_PercentText(static_cast<double>(received) * 100 / total)};
}
