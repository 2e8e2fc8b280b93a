#include "update_documents.h"

#include <cstdlib>

#include "sys_safe_path.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::vector<std::string> SplitDots(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string::npos ? dot : dot - start));
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// The number of a version part by its leading digits (blanks before them
// skipped, as a C conversion does); a part without digits counts as 0.
unsigned long long LeadingNumber(const std::string& part) {
  size_t i = 0;
  while (i < part.size() && IsBlank(part[i])) ++i;
  unsigned long long value = 0;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    if (value < 100000000000000000ULL) value = value * 10 + static_cast<unsigned>(part[i] - '0');
  }
  return value;
}

bool IsSafeEntry(const UpdateFileEntry& entry) {
  return Sys_IsSafeRelativePath(entry.name) && Update_IsHashText(entry.hash);
}

std::optional<UpdateFileEntry> EntryOf(const XmlElement& element) {
  const std::string* name = element.Attribute("Name");
  const std::string* hash = element.Attribute("Hash");
  if (!name || !hash) return std::nullopt;
  UpdateFileEntry entry{*name, *hash};
  if (!IsSafeEntry(entry)) return std::nullopt;
  return entry;
}

}  // namespace

bool Update_IsVersionText(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (begin == end) return false;
  for (const std::string& part : SplitDots(text.substr(begin, end - begin))) {
    if (part.empty()) return false;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
    }
  }
  return true;
}

bool Update_IsHashText(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text) {
    char l = Lower(c);
    if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) return false;
  }
  return true;
}

bool Update_SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool Update_SameHash(const std::string& a, const std::string& b) {
  return !a.empty() && Update_SameName(a, b);
}

bool Update_IsVersionNewer(const std::string& server, const std::string& local) {
  if (server.empty() || server == local) return false;
  std::vector<std::string> serverParts = SplitDots(server), localParts = SplitDots(local);
  if (serverParts.size() != localParts.size()) return true;
  for (size_t i = 0; i < serverParts.size(); ++i) {
    unsigned long long s = LeadingNumber(serverParts[i]), l = LeadingNumber(localParts[i]);
    if (s != l) return s > l;
  }
  return false;
}

bool Update_IsVersionTextNewer(const std::string& server, const std::string& local) {
  return !server.empty() && !Update_SameName(server, local);
}

std::string Update_CacheName(const std::string& name) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

std::optional<UpdateVersionInfo> Update_ReadVersionDocument(const std::string& bytes,
                                                            const XmlToCodePage& toCodePage) {
  std::optional<XmlElement> root = Xml_Parse(bytes, toCodePage);
  if (!root) return std::nullopt;
  const XmlElement* version = Xml_Find(*root, "@1/@1");
  const XmlElement* exe = Xml_Find(*root, "@1/@2");
  const XmlElement* notes = Xml_Find(*root, "@1/@3");
  if (!version || !exe || !Update_IsVersionText(version->text) ||
      !Sys_IsSafeRelativePath(exe->text)) {
    return std::nullopt;
  }
  return UpdateVersionInfo{version->text, exe->text, notes ? notes->text : std::string()};
}

std::optional<std::vector<UpdateFileEntry>> Update_ReadFileList(const std::string& bytes,
                                                                const XmlToCodePage& toCodePage) {
  std::optional<XmlElement> root = Xml_Parse(bytes, toCodePage);
  if (!root) return std::nullopt;
  std::vector<UpdateFileEntry> entries;
  for (const XmlElement& child : root->children) {
    std::optional<UpdateFileEntry> entry = EntryOf(child);
    if (!entry) return std::nullopt;
    entries.push_back(*entry);
  }
  return entries;
}

std::string Update_WritePendingListText(const UpdatePendingList& list) {
  XmlElement root{"Updata", {}, {}, {}};
  root.children.push_back(XmlElement{"Version", {}, list.version, {}});
  root.children.push_back(XmlElement{"Exe", {}, list.exe, {}});
  XmlElement files{"FileList", {}, {}, {}};
  for (const UpdateFileEntry& entry : list.files) {
    files.children.push_back(
        XmlElement{"File", {{"Hash", entry.hash}, {"Name", entry.name}}, {}, {}});
  }
  root.children.push_back(std::move(files));
  return Xml_Write(root, "gb18030");
}

std::optional<UpdatePendingList> Update_ReadPendingListText(const std::string& bytes,
                                                            const XmlToCodePage& toCodePage) {
  std::optional<XmlElement> root = Xml_Parse(bytes, toCodePage);
  if (!root) return std::nullopt;
  const XmlElement* version = Xml_Find(*root, "@1/@1");
  const XmlElement* exe = Xml_Find(*root, "@1/@2");
  const XmlElement* files = Xml_Find(*root, "@1/@3");
  if (!version || !exe || !files || !Update_IsVersionText(version->text) ||
      !Sys_IsSafeRelativePath(exe->text)) {
    return std::nullopt;
  }
  UpdatePendingList list{version->text, exe->text, {}};
  for (const XmlElement& child : files->children) {
    std::optional<UpdateFileEntry> entry = EntryOf(child);
    if (!entry) return std::nullopt;
    list.files.push_back(*entry);
  }
  return list;
}
