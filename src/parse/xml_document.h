#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "parse/cdata_sections.h"
#include "parse/xml_node.h"

namespace parse {

struct XmlCount {
  int count = 0;
  bool resolved = false;
};

// A lenient in-memory XML document for the item service's answers, read with
// paths of element names, "@n" (n-th child) and "@#n" (node number n, "@#0"
// the root) steps separated by "/". Texts are GBK; entities stay encoded.
// A document belongs to one thread.
class XmlDocument {
 public:
  // Replaces the document by the parse of the answer. On failure the document
  // is empty and false is returned.
  bool Load(std::string_view bytes, bool force_utf8 = false, bool quote_aware_split = false);

  // The element at the path; nullptr when the path does not resolve.
  const XmlNode* NodeAt(std::string_view path) const;
  // The element's text; empty when the path does not resolve.
  std::string TextAt(std::string_view path) const;
  // The number of the element's children, and whether the path resolved.
  XmlCount CountAt(std::string_view path) const;

 private:
  void Clear();
  bool Parse(std::string_view text, bool quote_aware_split);
  const XmlNode* Root() const;
  const XmlNode* NodeNumbered(std::string_view digits) const;
  const XmlNode* FirstStep(std::string_view step) const;
  const XmlNode* NextStep(const XmlNode& current, std::string_view step) const;

  std::vector<XmlNode> nodes_;  // node n at index n - 1
  int root_ = 0;
  CdataSections cdata_;
};

}  // namespace parse
