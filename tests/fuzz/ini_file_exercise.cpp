/*
 * Checks INI reading and writing against what must hold for any text. CandidatePairs takes section
 * and key names from the input's bracket and "=" lines, beside the seeds "s" and "k", and pairs
 * every section with every key; ReadAll reads each pair with a default marker. ExerciseIniText
 * first requires every value read to be sound, then WriteHolds writes a fixed value under up to
 * three pairs. Each write must give CR LF lines, repeat to the same text, change only the keys
 * that match, and restore every read once the old value is written back.
 */
#include "ini_file_exercise.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/ini_text.h"
#include "common/gbk_text.h"

namespace app {
namespace {

// At most four names of each kind, the seed "s" or "k" included, so at most sixteen pairs are
// read.
constexpr std::size_t kNamesOfEachKind = 4;
// Each of these writes starts from the input itself, not from the text an earlier write gave.
constexpr std::size_t kWrittenPairs = 3;
// Passed as the default to every read, so a key the read does not find comes back as this marker;
// SoundValue accepts it, and WriteHolds puts nothing back for it.
constexpr std::string_view kDefault = "\x01<default>";
constexpr std::string_view kBlanks = " \t";
// A value with "=" and a double-byte character, as a replacement link may have.
constexpr std::string_view kWrittenValue = "v=\xB1\xA6 1";

struct Pair {
  std::string section;
  std::string key;
};

// Empty or all-blank text gives an empty string; otherwise spaces and tabs go from both ends.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

// Equal lengths and a case-insensitive match at offset 0 mean the names differ at most in case; an
// empty name matches nothing.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && common::FindTextIgnoreCase(a, b) == 0;
}

// Duplicates are judged by exact bytes, so "A" and "a" are both kept; names past the limit are
// dropped.
void AddName(std::vector<std::string>& names, std::string name) {
  if (names.size() < kNamesOfEachKind &&
      std::find(names.begin(), names.end(), name) == names.end()) {
    names.push_back(std::move(name));
  }
}

// Likely section and key names, from a rough look at the lines; names that
// are not in the file only read as missing.
std::vector<Pair> CandidatePairs(std::string_view input) {
  std::vector<std::string> sections = {"s"};
  std::vector<std::string> keys = {"k"};
  for (std::size_t start = 0; start < input.size();) {
    // Lines end at either CR or LF, so a CR LF leaves an empty line between them, which adds no
    // name.
    const auto end = std::min(input.find_first_of("\r\n", start), input.size());
    const auto line = Trim(input.substr(start, end - start));
    if (line.starts_with('[') && line.find(']') != std::string::npos) {
      // The name is what lies between the first "[" and the last "]", trimmed: "[ A ]x]" gives "A
      // ]x".
      AddName(sections, Trim(std::string_view(line).substr(1, line.rfind(']') - 1)));
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      AddName(keys, Trim(std::string_view(line).substr(0, equals)));
    }
    start = end + 1;
  }
  // For "[A]" and "x=1" the pairs (s,k) (s,x) (A,k) (A,x) become (s,x) (A,k) (A,x) (s,k) after the
  // rotation.
  std::vector<Pair> pairs;
  for (const auto& section : sections) {
    for (const auto& key : keys) pairs.push_back({section, key});
  }
  // The names from the file first: they are the interesting writes.
  std::rotate(pairs.begin(), pairs.begin() + 1, pairs.end());
  return pairs;
}

// One value per pair, in the pairs' order, so two readings compare index by index.
std::vector<std::string> ReadAll(std::string_view ini, const std::vector<Pair>& pairs) {
  std::vector<std::string> values;
  values.reserve(pairs.size());
  for (const auto& pair : pairs)
    values.push_back(ReadIniValue(ini, pair.section, pair.key, kDefault));
  return values;
}

bool SoundValue(std::string_view value) {
  if (value == kDefault) return true;
  return value.size() <= kMaxIniValueBytes &&
         value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos &&
         (value.empty() || (kBlanks.find(value.front()) == std::string_view::npos &&
                            kBlanks.find(value.back()) == std::string_view::npos));
}

// Every CR must be followed by LF and every LF preceded by CR, and text that is not empty must end
// in CR LF: "a\r\nb" fails.
bool CrLfLines(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')) return false;
    if (text[at] == '\n' && (at == 0 || text[at - 1] != '\r')) return false;
  }
  return text.empty() || text.ends_with("\r\n");
}

bool WriteHolds(std::string_view input, const std::vector<Pair>& pairs,
                const std::vector<std::string>& before, std::size_t written) {
  const auto& target = pairs[written];
  const auto output = WriteIniValue(input, target.section, target.key, kWrittenValue);
  if (!output) return true;  // names that cannot be written
  if (!CrLfLines(*output)) return false;
  // Writing the same value again must leave the text unchanged.
  if (WriteIniValue(*output, target.section, target.key, kWrittenValue) != output) return false;
  const auto after = ReadAll(*output, pairs);
  // Keys equal to the target but for case read the written value; every other pair reads as
  // before.
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const bool same_key =
        SameName(pairs[i].section, target.section) && SameName(pairs[i].key, target.key);
    if (after[i] != (same_key ? std::string(kWrittenValue) : before[i])) return false;
  }
  if (before[written] == kDefault) return true;
  // Writing the old value back must give a text whose every read matches the input's.
  const auto restored = WriteIniValue(*output, target.section, target.key, before[written]);
  return restored && ReadAll(*restored, pairs) == before;
}

}  // namespace

bool ExerciseIniText(std::string_view input) {
  const auto pairs = CandidatePairs(input);
  const auto before = ReadAll(input, pairs);
  // Reads of the untouched input are checked first and serve as the reference for each write.
  if (!std::all_of(before.begin(), before.end(), SoundValue)) return false;
  for (std::size_t i = 0; i < std::min(pairs.size(), kWrittenPairs); ++i) {
    if (!WriteHolds(input, pairs, before, i)) return false;
  }
  return true;
}

}  // namespace app
