// Ex_IniFile: an INI-style file held in memory as (section, key, value) text
// triples, in the order they were first set, with the section names in the
// order they first appeared. Texts are bytes of the ANSI code page (GBK) and
// are compared exactly, case included.
//
// Blanks are the space and the full-width space (the bytes A1 A1); trimming
// removes them at both ends. Lines end at CR LF, LF or a lone CR, so a CR is
// never part of a key or a value.
//
// The class is platform-free: the native tree builds and tests it as well.
#pragma once

#include <optional>
#include <string>
#include <vector>

class Ex_IniFile {
 public:
  struct Entry {
    std::string section;
    std::string key;
    std::string value;
  };

  // Copying is the deep copy of all entries, names and the path.
  Ex_IniFile() = default;
  Ex_IniFile(const Ex_IniFile&) = default;
  Ex_IniFile& operator=(const Ex_IniFile&) = default;
  Ex_IniFile Clone() const { return *this; }
  // Frees everything: entries, section names and the remembered path.
  void Release();

  // False when the section or the key is empty after trimming. An existing
  // (section, key) gets the value, and the new key name when one is given;
  // a new name that is empty after trimming, or that another entry of the
  // section already has, is refused with false and nothing changes.
  // Otherwise the entry is appended.
  bool SetValue(const std::string& section, const std::string& key, const std::string& value,
                const std::optional<std::string>& newKey = std::nullopt);
  // The value of (section, key); empty when there is none, or when the
  // section or the key is empty after trimming.
  std::string GetValue(const std::string& section, const std::string& key) const;
  // With a key: removes that entry; without: every entry of the section and
  // its name. False when the section is empty after trimming or nothing was
  // removed.
  bool DeleteKey(const std::string& section, const std::optional<std::string>& key = std::nullopt);
  // Removes all entries and section names (the path stays).
  void Clear();

  int SectionCount() const { return static_cast<int>(sections_.size()); }
  // Entries of the section; without a section, all entries.
  int KeyCount(const std::optional<std::string>& section = std::nullopt) const;
  int SectionNames(std::vector<std::string>* names) const;
  int KeyNames(const std::string& section, std::vector<std::string>* names) const;

  // Adds the file's entries to those held (false when it cannot be read,
  // and then nothing changes) and remembers its path for Save.
  bool LoadFile(const std::string& path);
  bool Save() const;
  bool SaveAs(const std::string& path) const;
  // Parses the text like a file and empties it; false when it holds no line.
  bool LoadText(std::string& text);
  // Every section: "[name]", its keys as key=value, then an empty line; CR LF
  // after each line.
  std::string ToText() const;

  const std::string& Path() const { return path_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  void ParseLines(const std::string& text);
  Entry* Find(const std::string& section, const std::string& key);
  const Entry* Find(const std::string& section, const std::string& key) const;

  std::vector<Entry> entries_;
  std::vector<std::string> sections_;
  std::string path_;
};

// The text without blanks (space, A1 A1) at either end; a double-byte
// character of the code page is never split.
std::string Ex_IniTrim(const std::string& text);
