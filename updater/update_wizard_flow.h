// The wizard's decisions and texts, free of any platform call: what a click
// on the Next button does for its caption and the step state, and the size
// and per-cent texts of the file list.
#pragma once

#include <cstdint>
#include <string>

// The Next button's captions (code-page texts): the wizard's visible state.
inline constexpr const char* kWizardNext = "下一步";
inline constexpr const char* kWizardRefetch = "重新获取";
inline constexpr const char* kWizardRedownload = "重新下载";
inline constexpr const char* kWizardRetry = "重试";
inline constexpr const char* kWizardFinish = "完成";

// Update_StepState: how far the wizard got.
enum UpdateStepState : int32_t {
  UPDATE_STATE_NO_VERSION = 0,
  UPDATE_STATE_VERSION_KNOWN = 1,
  UPDATE_STATE_COMPARED = 2,
  UPDATE_STATE_FINISHED = 3,
};

enum class WizardAction {
  None,
  QueryVersion,  // step 1 again, after a short delay
  CompareFiles,  // step 2
  Download,      // step 3
  Finish,        // apply and open the site as the check boxes say, then close
  Close,
};

WizardAction Update_WizardActionFor(const std::string& caption, int32_t state);

// Whole kilobytes with a comma between groups of three digits and " KB".
std::string Update_SizeText(double kilobytes);
// One decimal in its shortest form and " %": "45.6 %", "100 %".
std::string Update_PercentText(double percent);

// The size and progress cells of a row while its file downloads. Without a
// total (no Content-Length) the size is what arrived so far and the
// progress "-": there is nothing to divide by.
struct UpdateProgressCells {
  std::string size;
  std::string progress;
};
UpdateProgressCells Update_ProgressCells(uint32_t received, uint32_t total);
