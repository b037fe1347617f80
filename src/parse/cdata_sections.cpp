/*
 * Cuts the complete CDATA sections out of a document so their bytes are never split as markup, and
 * hands them back by marker. Extract draws a marker absent from the document when it meets the
 * first complete section, stores each section's content in order and writes "marker,n." in its
 * place, n counting from 1. Resolve maps an element's text holding such a marker back to the
 * stored bytes. The marker is drawn only while no section is stored, so Clear belongs between
 * documents.
 */
#include "parse/cdata_sections.h"

#include <cstddef>
#include <cstdint>
#include <random>

#include "common/gbk_text.h"

namespace parse {
namespace {

constexpr std::string_view kOpen = "<![CDATA[";
constexpr std::string_view kClose = "]]>";
constexpr int kMarkerDraws = 100;
constexpr int kMarkerLetters = 5;

// Workers load documents at the same time; each thread draws from its own engine.
std::mt19937& MarkerRandom() {
  // Seeded once per thread, on that thread's first draw.
  thread_local std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

std::optional<std::string> CdataSections::Extract(std::string_view document) {
  // A plain byte search is much quicker than walking the characters; without
  // a match at any byte there is none at a character start either.
  if (document.find(kOpen) == std::string_view::npos) return std::nullopt;
  std::string replaced;
  std::size_t copied = 0;
  for (std::size_t open = common::FindText(document, kOpen); open != common::kNotFound;
       open = common::FindText(document, kOpen, copied)) {
    const std::size_t content = open + kOpen.size();
    const std::size_t close = common::FindText(document, kClose, content);
    // An opening without a closing ends the search; it and the rest of the document are copied
    // unchanged.
    if (close == common::kNotFound) break;
    // Failing here leaves no section stored, so the caller keeps the original text.
    if (sections_.empty() && !ChooseMarker(document)) return std::nullopt;
    sections_.emplace_back(document.substr(content, close - content));
    replaced.append(document.substr(copied, open - copied));
    replaced += marker_;
    replaced += ',';
    // For example, the second section under marker "@QKZTB" becomes "@QKZTB,2.".
    replaced += std::to_string(sections_.size());
    replaced += '.';
    copied = close + kClose.size();
  }
  if (sections_.empty()) return std::nullopt;
  replaced.append(document.substr(copied));
  return replaced;
}

std::string_view CdataSections::Resolve(std::string_view text) const {
  if (marker_.empty()) return text;
  // Only the first marker in the text counts, and the whole text gives way to that section's
  // bytes.
  const std::size_t at = common::FindText(text, marker_);
  const std::size_t comma = at + marker_.size();
  if (at == common::kNotFound || comma >= text.size() || text[comma] != ',') return text;
  const std::int64_t number = common::NumberOfText(text.substr(comma + 1));
  if (number < 1 || static_cast<std::uint64_t>(number) > sections_.size()) return text;
  return sections_[static_cast<std::size_t>(number - 1)];
}

void CdataSections::Clear() {
  marker_.clear();
  sections_.clear();
}

bool CdataSections::ChooseMarker(std::string_view document) {
  std::uniform_int_distribution<int> letter('A', 'Z');
  for (int draw = 0; draw < kMarkerDraws; ++draw) {
    std::string marker = "@";
    for (int i = 0; i < kMarkerLetters; ++i) marker += static_cast<char>(letter(MarkerRandom()));
    if (!common::ContainsText(document, marker)) {
      marker_ = std::move(marker);
      return true;
    }
  }
  return false;
}

}  // namespace parse
