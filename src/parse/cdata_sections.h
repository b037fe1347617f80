#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parse {

// The CDATA sections of one document. They are cut out before the document is
// split at "<", each replaced by a marker "@XXXXX,n." that the text of the
// element holding it resolves back to the section's bytes.
class CdataSections {
 public:
  // The document with each complete section replaced by its marker; nullopt
  // when there is nothing to replace. When no marker absent from the document
  // can be drawn, the sections stay in place and are parsed as markup.
  std::optional<std::string> Extract(std::string_view document);

  // The section whose marker the text holds, else the text itself.
  std::string_view Resolve(std::string_view text) const;

  void Clear();

 private:
  bool ChooseMarker(std::string_view document);

  std::string marker_;
  std::vector<std::string> sections_;
};

}  // namespace parse
