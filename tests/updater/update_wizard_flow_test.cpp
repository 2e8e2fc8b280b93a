// The wizard's Next-button decisions and its size and per-cent texts.
#include <gtest/gtest.h>

#include <string>

#include "update_wizard_flow.h"

namespace {

TEST(WizardFlow, TheNextCaptionAndStateDecideTheClick) {
  struct Case {
    const char* caption;
    int32_t state;
    WizardAction action;
  } cases[] = {
      {kWizardRefetch, UPDATE_STATE_NO_VERSION, WizardAction::QueryVersion},
      {kWizardRefetch, UPDATE_STATE_VERSION_KNOWN, WizardAction::CompareFiles},
      {kWizardRefetch, UPDATE_STATE_COMPARED, WizardAction::None},
      {kWizardNext, UPDATE_STATE_NO_VERSION, WizardAction::None},
      {kWizardNext, UPDATE_STATE_VERSION_KNOWN, WizardAction::CompareFiles},
      {kWizardNext, UPDATE_STATE_COMPARED, WizardAction::Download},
      {kWizardNext, UPDATE_STATE_FINISHED, WizardAction::None},
      {kWizardRedownload, UPDATE_STATE_COMPARED, WizardAction::Download},
      {kWizardRetry, UPDATE_STATE_NO_VERSION, WizardAction::Download},
      {kWizardFinish, UPDATE_STATE_FINISHED, WizardAction::Finish},
      {kWizardFinish, UPDATE_STATE_VERSION_KNOWN, WizardAction::Close},
      {"取消", UPDATE_STATE_COMPARED, WizardAction::None},
      {"", UPDATE_STATE_VERSION_KNOWN, WizardAction::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Update_WizardActionFor(c.caption, c.state), c.action)
        << "state " << c.state << " caption bytes " << std::string(c.caption).size();
  }
}

TEST(WizardFlow, SizeTextsAreWholeKilobytesInGroupsOfThree) {
  struct Case {
    double kilobytes;
    const char* text;
  } cases[] = {
      {0, "0 KB"},
      {300.0 / 1024, "0 KB"},
      {0.5, "1 KB"},
      {999.49, "999 KB"},
      {999.5, "1,000 KB"},
      {1500, "1,500 KB"},
      {123456, "123,456 KB"},
      {4194303.9, "4,194,304 KB"},
      {-3, "0 KB"},
  };
  for (const Case& c : cases) EXPECT_EQ(Update_SizeText(c.kilobytes), c.text) << c.kilobytes;
}

TEST(WizardFlow, PercentTextsHaveOneDecimalAtMost) {
  struct Case {
    double percent;
    const char* text;
  } cases[] = {
      {0, "0 %"},       {45.6, "45.6 %"}, {45.64, "45.6 %"}, {45.65, "45.7 %"},
      {99.96, "100 %"}, {100, "100 %"},   {12.04, "12 %"},   {0.05, "0.1 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(Update_PercentText(c.percent), c.text) << c.percent;
}

TEST(WizardFlow, ProgressCellsOfADownload) {
  struct Case {
    uint32_t received, total;
    const char* size;
    const char* progress;
  } cases[] = {
      {768000, 1536000, "1,500 KB", "50 %"},
      {1536000, 1536000, "1,500 KB", "100 %"},
      {100, 300, "1 KB", "33.3 %"},  // a download never shows less than 1 KB
      {1, 3, "1 KB", "33.3 %"},
      // Without a Content-Length: what arrived so far, and no per-cent.
      {0, 0, "1 KB", "-"},
      {2048000, 0, "2,000 KB", "-"},
      {4294967295u, 0, "4,194,304 KB", "-"},
      {4294967295u, 4294967295u, "4,194,304 KB", "100 %"},
  };
  for (const Case& c : cases) {
    UpdateProgressCells cells = Update_ProgressCells(c.received, c.total);
    EXPECT_EQ(cells.size, c.size) << c.received << "/" << c.total;
    EXPECT_EQ(cells.progress, c.progress) << c.received << "/" << c.total;
    EXPECT_EQ(cells.progress.find("inf"), std::string::npos);
    EXPECT_EQ(cells.progress.find("nan"), std::string::npos);
  }
}

}  // namespace
