// The updater's documents and names, free of any platform call: the version
// document and the file list from the server, the pending-update list in the
// update cache, version texts and the names of cached copies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update_xml.h"

// The version installed when the registry holds none.
inline constexpr const char* kUpdateDefaultVersion = "1.0.13.915";

// A version as the server sends it: digits and dots, blanks around allowed.
bool Update_IsVersionText(const std::string& text);
// An MD5 as 32 hexadecimal digits, either case.
bool Update_IsHashText(const std::string& text);
// Hashes compare without regard to case.
bool Update_SameHash(const std::string& a, const std::string& b);
// True when the server's version is newer than the local one: texts that
// differ in their count of dot-separated parts always are; otherwise the
// first part that differs by its leading number decides.
bool Update_IsVersionNewer(const std::string& server, const std::string& local);
// The older updater's test: the server's version is newer whenever the two
// texts differ other than in the case of their letters (a lower version and
// a trailing blank included).
bool Update_IsVersionTextNewer(const std::string& server, const std::string& local);
// The cache file name of a relative path: every byte as two upper-case hex digits.
std::string Update_CacheName(const std::string& name);
// Case-blind comparison of two code-page texts (ASCII letters only).
bool Update_SameName(const std::string& a, const std::string& b);

struct UpdateVersionInfo {
  std::string version;  // as sent, blanks included
  std::string exe;      // the main program, relative to the program folder
  std::string notes;
};

struct UpdateFileEntry {
  std::string name;
  std::string hash;
};

struct UpdatePendingList {
  std::string version;
  std::string exe;
  std::vector<UpdateFileEntry> files;
};

// The root's first three children; nothing unless the document loads, the
// version is a version text and the program name is a safe relative path.
std::optional<UpdateVersionInfo> Update_ReadVersionDocument(const std::string& bytes,
                                                            const XmlToCodePage& toCodePage);
// Every child of the root, with "Name" and "Hash"; one bad entry fails the list.
std::optional<std::vector<UpdateFileEntry>> Update_ReadFileList(const std::string& bytes,
                                                                const XmlToCodePage& toCodePage);
std::string Update_WritePendingListText(const UpdatePendingList& list);
// Nothing when the list does not load or any of its names fails the check.
std::optional<UpdatePendingList> Update_ReadPendingListText(const std::string& bytes,
                                                            const XmlToCodePage& toCodePage);
