#include "update_wizard_steps.h"

#include <optional>
#include <string>
#include <vector>

#include "ex_list.h"
#include "sys_registry.h"
#include "update_files.h"
#include "update_http.h"
#include "update_wizard.h"
#include "update_wizard_flow.h"

namespace {

constexpr DWORD kLeaveCheckMs = 50;
constexpr DWORD kCompareDelayMs = 200;

// The status line when a download does not match its listed hash.
#ifdef EX_OLDER_FORM
constexpr const char* kVerifyFailedStatus = "文件效验失败,请与网站管理人员联系!";
#else
constexpr const char* kVerifyFailedStatus = "文件效验失败,请与联系作者汇报!";
#endif

ControlHandle List() { return reinterpret_cast<ControlHandle>(&Update_FileListView); }

// Sleeps, but not past the moment the program starts to leave. False then.
bool Pause(DWORD ms) {
  const DWORD started = GetTickCount();
  while (!Update_Leaving()) {
    const DWORD slept = GetTickCount() - started;
    if (slept >= ms) return true;
    Sleep(ms - slept < kLeaveCheckMs ? ms - slept : kLeaveCheckMs);
  }
  return false;
}

std::string VersionLine(const std::string& server) {
  return "本地版本:" + Update_LocalVersion + "    服务器版本:" + server;
}

std::string Cell(int32_t row, int32_t column) {
  char* text = Ex_List::GetCellText(List(), row, Ex_Given(column));
  std::string out = text;
  Ex_FreeText(text);
  return out;
}

void SetCell(int32_t row, int32_t column, const std::string& text) {
  Ex_List::SetCellText(List(), row, Ex_Given(column), text.c_str(), Ex_Given(1));
}

std::optional<std::string> FileHash(const std::string& path) {
  std::optional<std::string> bytes = Update_ReadFile(path);
  if (!bytes) return std::nullopt;
  return Update_HashBytes(*bytes, 0);
}

// The caption's close button, switched on the window's thread.
void EnableClose(bool enabled) {
  Ex_RunOnWindowThread(List(), [enabled]() -> uint32_t {
    Update_EnableCloseButton(Update_Window, enabled);
    return 0;
  });
}

// The end of every run of the download step, finished or failed.
void EndDownload() {
  Update_ProgressCallback = 0;
  if (Update_Leaving()) return;
  Update_EnableNext(true);
  Update_EnableCancel(true);
  EnableClose(true);
  Update_StepDone();
}

void DownloadFailed(int32_t row, const char* cell, const char* status, const char* caption) {
  if (row > 0) SetCell(row, 3, cell);
  Update_SetStatus(status);
  Update_SetNextCaption(caption);
}

}  // namespace

void Update_QueryVersionStep(uint32_t delayMs) {
  InterlockedExchange(&Update_StepState, UPDATE_STATE_NO_VERSION);
  Update_SetStatus(VersionLine("查询中..."));
  Update_SetInfo("正在获取...");
  Update_EnableNext(false);
  if (!Pause(delayMs)) return;
  std::string notes;
  const bool fetched = Update_FetchVersionDocument(&Update_ServerVersion, &notes);
  if (Update_Leaving()) return;
  if (fetched) {
    Update_SetStatus(VersionLine(Update_ServerVersion));
    // The texts decide, not their order: a lower server version is offered too.
    if (Update_SameName(Update_ServerVersion, Update_LocalVersion)) {
      Update_SetInfo("恭喜!您当前使用的Tavenor已是最新版本!");
      Update_SetNextCaption(kWizardFinish);
    } else {
      Update_SetInfo(notes);
      Update_SetNextCaption(kWizardNext);
    }
    InterlockedExchange(&Update_StepState, UPDATE_STATE_VERSION_KNOWN);
  } else {
    Update_SetStatus(VersionLine("连接失败"));
    Update_SetInfo("连接服务器失败.");
    Update_SetNextCaption(kWizardRefetch);
  }
  Update_EnableNext(true);
  Update_StepDone();
}

void Update_CompareFilesStep() {
  InterlockedExchange(&Update_StepState, UPDATE_STATE_VERSION_KNOWN);
  Ex_Control::SetVisible(reinterpret_cast<ControlHandle>(&Update_InfoEdit), Ex_Given(0));
  Ex_Control::SetVisible(List(), Ex_Given(1));
  Update_SetStatus("正在获取更新文件列表,请稍后...");
  Update_EnableNext(false);
  const bool fetched = Update_FetchFileList();
  if (Update_Leaving()) return;
  if (!fetched) {
    Update_SetStatus("连接服务器失败!");
    Update_SetNextCaption(kWizardRefetch);
  } else {
    Update_SetStatus("正在对比文件...");
    if (!Pause(kCompareDelayMs)) return;
    // A second run after a failed fetch starts from an empty list.
    Ex_List::DeleteAllRows(List());
    for (const UpdateFileEntry& entry : Update_FileList) {
      // A missing file always differs, as in the silent update: a listed
      // empty file would otherwise never be created.
      std::optional<std::string> local = FileHash(Update_ProgramFolder + entry.name);
      if (local && Update_SameHash(*local, entry.hash)) continue;
      Ex_InsertListRow(List(), {.text = entry.name.c_str()});
      const int32_t row = static_cast<int32_t>(Ex_List::GetRowCount(List()));
      SetCell(row, 2, "-    ");
      SetCell(row, 3, "-");
      SetCell(row, 4, entry.hash);
      if (Update_Leaving()) return;
    }
    InterlockedExchange(&Update_StepState, UPDATE_STATE_COMPARED);
    if (Ex_List::GetRowCount(List()) > 0) {
      Update_SetStatus("文件效验完毕,请点击 下一步 开始下载安装更新.");
    } else {
#ifdef EX_OLDER_FORM
      // Nothing differs: the older form records the server's version now.
      Sys_WriteRegistryText(SYS_ROOT_LOCAL_MACHINE, Update_RegistrationValue("DisplayVersion"),
                            Update_ServerVersion);
#endif
      Update_ShowFinishedPage();
    }
  }
  Update_EnableNext(true);
  Update_StepDone();
}

void Update_DownloadStep() {
  Update_EnableNext(false);
  Update_EnableCancel(false);
  EnableClose(false);
  Update_ProgressCallback = Ex_SubroutineOf(&Update_ShowProgressThunk);
  const std::string cache = Update_CacheFolder();
  std::vector<UpdateFileEntry> install;
  const int32_t rows = static_cast<int32_t>(Ex_List::GetRowCount(List()));
  for (int32_t row = 1; row <= rows; ++row) {
    if (Update_Leaving()) return EndDownload();
    const UpdateFileEntry entry{Cell(row, 1), Cell(row, 4)};
    Update_SetStatus("正在下载文件:" + entry.name);
    Ex_List::SelectRow(List(), row);
    Ex_List::EnsureRowVisible(List(), row);
    const std::string cached = cache + Update_CacheName(entry.name);
    std::optional<std::string> copy = Update_ReadFile(cached);
    if (copy && Update_SameHash(Update_HashBytes(*copy, 0), entry.hash)) {
      SetCell(row, 2, Update_SizeText(static_cast<double>(copy->size()) / 1024));
      SetCell(row, 3, "下载完毕");
    } else {
      InterlockedExchange(&Update_CurrentRow, row);
      std::string address = std::string(Update_BaseAddress()) + "Tavenor/" + entry.name;
      for (char& c : address) c = c == '\\' ? '/' : c;
      const std::string body = Update_HttpRequest(address);
      if (Update_Leaving()) return EndDownload();
      if (!Update_SameHash(Update_HashBytes(body, 0), entry.hash)) {
        DownloadFailed(row, "效验失败", kVerifyFailedStatus, kWizardRedownload);
        return EndDownload();
      }
      if (!Update_WriteFile(cached, body)) {
        DownloadFailed(row, "写入失败", "文件写入失败,请检查文件是否被占用!", kWizardRetry);
        return EndDownload();
      }
      SetCell(row, 3, "下载完毕");
    }
    install.push_back(entry);
  }
  // Without the list nothing would be installed: a failure to write it is
  // shown like that of a file, not as a finished download.
  if (!Update_WritePendingList(install)) {
    DownloadFailed(0, "", "文件写入失败,请检查文件是否被占用!", kWizardRetry);
    return EndDownload();
  }
  Update_ShowFinishedPage();
  EndDownload();
}

void Update_ShowProgress(uint32_t received, uint32_t total) {
  if (Update_Leaving()) return;
  const int32_t row = Update_CurrentRow;
  const UpdateProgressCells cells = Update_ProgressCells(received, total);
  SetCell(row, 2, cells.size);
  SetCell(row, 3, cells.progress);
#ifdef VENDRA_TEST_VARIANT
  Update_WriteTraceLine("progress\t" + std::to_string(row) + "\t" + cells.size + "\t" +
                        cells.progress);
#endif
}

uint32_t __stdcall Update_QueryVersionThunk(uint32_t delayMs) {
  Update_QueryVersionStep(delayMs);
  return 0;
}
uint32_t __stdcall Update_CompareFilesThunk(uint32_t) {
  Update_CompareFilesStep();
  return 0;
}
uint32_t __stdcall Update_DownloadThunk(uint32_t) {
  Update_DownloadStep();
  return 0;
}
uint32_t __stdcall Update_ShowProgressThunk(uint32_t received, uint32_t total) {
  Update_ShowProgress(received, total);
  return 0;
}
