#include "collect/record_mentions.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "collect/ascii_bytes.h"
#include "collect/markup_text.h"

namespace collect {
namespace {

enum class Field { kId, kTitle, kRawTitle, kPrice, kViewPrice };

struct Key {
  std::string_view quoted;
  Field field;
};
constexpr std::array<Key, 7> kKeys = {{{"\"itemId\"", Field::kId},
                                       {"\"nid\"", Field::kId},
                                       {"\"item_id\"", Field::kId},
                                       {"\"title\"", Field::kTitle},
                                       {"\"raw_title\"", Field::kRawTitle},
                                       {"\"price\"", Field::kPrice},
                                       {"\"view_price\"", Field::kViewPrice}}};

// Records nested deeper than this are read as part of the one at this depth.
constexpr std::size_t kMaxDepth = 256;
// A title or price longer than this is cut; the record is still read to its end.
constexpr std::size_t kMaxValueLength = 4096;
constexpr std::size_t kMaxIdDigits = 20;

std::optional<Field> KeyAt(std::string_view text, std::size_t at) {
  // Most quotes open no key of these: their first letters tell at once.
  static constexpr std::string_view kFirstLetters = "intrpv";
  if (at + 1 >= text.size() || kFirstLetters.find(text[at + 1]) == std::string_view::npos) {
    return std::nullopt;
  }
  for (const Key& key : kKeys) {
    if (text.substr(at, key.quoted.size()) == key.quoted) return key.field;
  }
  return std::nullopt;
}

// Just past the string whose opening quote is at `at`: its closing quote, or
// the end of its line, since JSON strings hold no line breaks, so that a
// stray quote misreads one line at most.
// A table of the bytes a scan stops at.
struct StopBytes {
  bool stops[256];
};

constexpr StopBytes StopsAt(std::string_view bytes) {
  StopBytes table = {};
  for (const char byte : bytes) table.stops[static_cast<unsigned char>(byte)] = true;
  return table;
}

// The first stop byte at or after `from`, or the text's size. Most of a page
// is passed over here, so it walks bytes without bounds checks per byte.
std::size_t NextStop(std::string_view text, std::size_t from, const StopBytes& stops) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin + std::min(from, text.size());
  const bool* const table = stops.stops;
  while (at != end && !table[static_cast<unsigned char>(*at)]) ++at;
  return static_cast<std::size_t>(at - begin);
}

std::size_t StringEnd(std::string_view text, std::size_t at) {
  static constexpr StopBytes kStringStops = StopsAt("\\\"\n");
  std::size_t k = at + 1;
  while ((k = NextStop(text, k, kStringStops)) < text.size()) {
    if (text[k] == '"') return k + 1;
    if (text[k] == '\n') return k;
    k += 2;  // an escape and the character it escapes
  }
  return text.size();
}

// A value after a key: a string's content, or a number as written.
struct Value {
  std::string_view text;
  bool quoted = false;
  std::size_t end = 0;
};

std::optional<Value> ValueAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return std::nullopt;
  if (text[at] == '"') {
    const std::size_t end = StringEnd(text, at);
    const std::size_t close = end > at + 1 && text[end - 1] == '"' ? end - 1 : end;
    return Value{text.substr(at + 1, close - at - 1), true, end};
  }
  std::size_t end = at;
  while (end < text.size() && (IsAsciiDigit(text[end]) || text[end] == '.' || text[end] == '-' ||
                               text[end] == '+' || text[end] == 'e' || text[end] == 'E')) {
    ++end;
  }
  if (end == at) return std::nullopt;
  return Value{text.substr(at, end - at), false, end};
}

// What one record said so far.
struct Record {
  std::size_t id_at = 0;
  std::string id;
  std::string_view title;
  int title_rank = 0;
  std::string_view price;
  int price_rank = 0;
  bool price_quoted = false;
};

std::string_view Cut(std::string_view value) { return value.substr(0, kMaxValueLength); }

class RecordReader {
 public:
  void Open() {
    if (records_.size() < kMaxDepth) {
      records_.emplace_back();
    } else {
      ++too_deep_;
    }
  }

  void Close() {
    if (too_deep_ > 0) {
      --too_deep_;
      return;
    }
    // The outermost record is the text itself: a brace too many leaves it open.
    if (records_.size() <= 1) return;
    Emit(records_.back());
    records_.pop_back();
  }

  void Take(Field field, const Value& value, std::size_t key_at) {
    Record& record = records_.back();
    switch (field) {
      case Field::kId:
        TakeId(record, value, key_at);
        break;
      case Field::kTitle:
      case Field::kRawTitle:
        if (!value.quoted) break;
        TakeRanked(record.title, record.title_rank, Cut(value.text),
                   field == Field::kRawTitle ? 2 : 1);
        break;
      case Field::kPrice:
      case Field::kViewPrice:
        if (TakeRanked(record.price, record.price_rank, Cut(value.text),
                       field == Field::kViewPrice ? 2 : 1)) {
          record.price_quoted = value.quoted;
        }
        break;
    }
  }

  std::vector<FoundMention> Finish() {
    while (!records_.empty()) {
      Emit(records_.back());
      records_.pop_back();
    }
    std::stable_sort(mentions_.begin(), mentions_.end(),
                     [](const FoundMention& a, const FoundMention& b) { return a.at < b.at; });
    return std::move(mentions_);
  }

 private:
  static bool TakeRanked(std::string_view& slot, int& slot_rank, std::string_view value, int rank) {
    if (rank <= slot_rank) return false;
    slot = value;
    slot_rank = rank;
    return true;
  }

  void TakeId(Record& record, const Value& value, std::size_t key_at) {
    const std::string_view digits = value.text;
    if (digits.empty() || digits.size() > kMaxIdDigits ||
        !std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) {
      return;
    }
    if (record.id == digits) return;
    // A second item in one record (or in the text outside any) starts a new one.
    if (!record.id.empty()) {
      Emit(record);
      record = {};
    }
    record.id = digits;
    record.id_at = key_at;
  }

  void Emit(const Record& record) {
    if (record.id.empty()) return;
    FoundMention mention{.at = record.id_at, .id = record.id};
    mention.title = TextOfMarkup(JsonUnescaped(record.title));
    mention.price =
        TextOfMarkup(record.price_quoted ? JsonUnescaped(record.price) : std::string(record.price));
    mentions_.push_back(std::move(mention));
  }

  std::vector<Record> records_ = std::vector<Record>(1);
  std::size_t too_deep_ = 0;
  std::vector<FoundMention> mentions_;
};

}  // namespace

std::vector<FoundMention> RecordMentions(std::string_view text) {
  RecordReader reader;
  std::size_t depth = 0;
  std::size_t at = 0;
  static constexpr StopBytes kRecordStops = StopsAt("{}\"");
  while ((at = NextStop(text, at, kRecordStops)) < text.size()) {
    const char c = text[at];
    if (c == '{') {
      reader.Open();
      ++depth;
      ++at;
      continue;
    }
    if (c == '}') {
      if (depth > 0) {
        reader.Close();
        --depth;
      }
      ++at;
      continue;
    }
    if (const auto field = KeyAt(text, at)) {
      const std::size_t key_at = at;
      std::size_t next = StringEnd(text, at);
      while (next < text.size() && IsAsciiBlank(text[next])) ++next;
      if (next < text.size() && text[next] == ':') {
        ++next;
        while (next < text.size() && IsAsciiBlank(text[next])) ++next;
        if (const auto value = ValueAt(text, next)) {
          reader.Take(*field, *value, key_at);
          next = value->end;
        }
      }
      at = next;
      continue;
    }
    // Outside braces a quote is as likely prose as JSON.
    at = depth > 0 ? StringEnd(text, at) : at + 1;
  }
  return reader.Finish();
}

}  // namespace collect
