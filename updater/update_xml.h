// A small XML reader and writer for the updater's documents: the version
// document, the file list and the pending-update list.
//
// The reader takes UTF-8 (with or without a byte-order mark) or a document
// declared as gbk, gb2312 or gb18030, which is read as code page 936. Every
// name, text and attribute value it hands on is in code page 936. It knows no
// DTD and no entities beyond the five predefined ones and character
// references; a document type declaration, an unknown entity, a second root
// or a document cut short makes the whole document fail.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  // The character data directly inside the element, as sent.
  std::string text;
  std::vector<XmlElement> children;

  // The value of an attribute, or nullptr when the element has none of that name.
  const std::string* Attribute(const std::string& attributeName) const;
};

// Turns UTF-8 into code page 936; nothing when a character has no form there.
using XmlToCodePage = std::function<std::optional<std::string>(const std::string& utf8)>;

// The root element of the document, or nothing when it is not well formed.
std::optional<XmlElement> Xml_Parse(const std::string& bytes, const XmlToCodePage& toCodePage);

// Finds an element by a path of 1-based positions: "@1" is the root, "@1/@3"
// its third child, "@1/@3/@2" the second child of that. Nothing when a
// position is missing or the path is malformed.
const XmlElement* Xml_Find(const XmlElement& root, const std::string& path);

// Writes the document: the declaration line naming the encoding, then every
// element on a line of its own (CR LF before it), indented by one tab per
// level; an element without children and text closes with "/>". No line
// break at the end. Texts are written as they are (code page 936).
std::string Xml_Write(const XmlElement& root, const std::string& encoding);
