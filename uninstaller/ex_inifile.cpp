#include "ex_inifile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

}  // namespace

std::string Ex_IniTrim(const std::string& text) {
  // Walk whole characters, so that the trail byte A1 of a character such as
  // B0 A1 never pairs with the next byte into a full-width space.
  size_t first = std::string::npos, end = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t width = IsLeadByte(c) && i + 1 < text.size() ? 2 : 1;
    const bool blank =
        c == ' ' || (width == 2 && c == 0xA1 && static_cast<unsigned char>(text[i + 1]) == 0xA1);
    if (!blank) {
      if (first == std::string::npos) first = i;
      end = i + width;
    }
    i += width;
  }
  if (first == std::string::npos) return std::string();
  return text.substr(first, end - first);
}

void Ex_IniFile::Release() {
  Clear();
  path_.clear();
  path_.shrink_to_fit();
}

Ex_IniFile::Entry* Ex_IniFile::Find(const std::string& section, const std::string& key) {
  for (Entry& e : entries_) {
    if (e.section == section && e.key == key) return &e;
  }
  return nullptr;
}

const Ex_IniFile::Entry* Ex_IniFile::Find(const std::string& section,
                                          const std::string& key) const {
  return const_cast<Ex_IniFile*>(this)->Find(section, key);
}

bool Ex_IniFile::SetValue(const std::string& section, const std::string& key,
                          const std::string& value, const std::optional<std::string>& newKey) {
  if (Ex_IniTrim(section).empty() || Ex_IniTrim(key).empty()) return false;
  if (Entry* existing = Find(section, key)) {
    if (newKey && *newKey != key) {
      // A rename onto another entry's key would leave two entries for one
      // (section, key), the second of them unreachable.
      if (Ex_IniTrim(*newKey).empty() || Find(section, *newKey)) return false;
      existing->key = *newKey;
    }
    existing->value = value;
    return true;
  }
  // The name list is checked itself: a section whose last key was deleted
  // keeps its name, and must not get a second one.
  if (std::find(sections_.begin(), sections_.end(), section) == sections_.end()) {
    sections_.push_back(section);
  }
  entries_.push_back(Entry{section, key, value});
  return true;
}

std::string Ex_IniFile::GetValue(const std::string& section, const std::string& key) const {
  if (Ex_IniTrim(section).empty() || Ex_IniTrim(key).empty()) return std::string();
  const Entry* e = Find(section, key);
  return e ? e->value : std::string();
}

bool Ex_IniFile::DeleteKey(const std::string& section, const std::optional<std::string>& key) {
  if (Ex_IniTrim(section).empty()) return false;
  if (key) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->section == section && it->key == *key) {
        entries_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  const size_t before = entries_.size() + sections_.size();
  std::erase_if(entries_, [&](const Entry& e) { return e.section == section; });
  std::erase(sections_, section);
  return entries_.size() + sections_.size() != before;
}

void Ex_IniFile::Clear() {
  entries_.clear();
  sections_.clear();
}

int Ex_IniFile::KeyCount(const std::optional<std::string>& section) const {
  if (!section) return static_cast<int>(entries_.size());
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& e) { return e.section == *section; }));
}

int Ex_IniFile::SectionNames(std::vector<std::string>* names) const {
  *names = sections_;
  return SectionCount();
}

int Ex_IniFile::KeyNames(const std::string& section, std::vector<std::string>* names) const {
  names->clear();
  for (const Entry& e : entries_) {
    if (e.section == section) names->push_back(e.key);
  }
  return static_cast<int>(names->size());
}

void Ex_IniFile::ParseLines(const std::string& text) {
  std::string section;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Ex_IniTrim(text.substr(start, end - start));
    // CR LF, LF or a lone CR ends the line.
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
    if (line.empty()) continue;
    if (line[0] == '[') {
      // The last character is dropped whatever it is; "[" alone names the
      // empty section, whose lines are all refused.
      section = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    SetValue(section, line.substr(0, equals), line.substr(equals + 1));
  }
}

bool Ex_IniFile::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  path_ = path;
  ParseLines(text);
  return true;
}

bool Ex_IniFile::LoadText(std::string& text) {
  std::string taken;
  taken.swap(text);
  if (taken.empty()) return false;
  ParseLines(taken);
  return true;
}

std::string Ex_IniFile::ToText() const {
  std::string text;
  for (const std::string& section : sections_) {
    text += "[" + section + "]\r\n";
    for (const Entry& e : entries_) {
      if (e.section == section) text += e.key + "=" + e.value + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

bool Ex_IniFile::Save() const { return !path_.empty() && SaveAs(path_); }

bool Ex_IniFile::SaveAs(const std::string& path) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string text = ToText();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return !out.fail();
}
