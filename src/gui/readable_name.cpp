#include "gui/readable_name.h"

#include <optional>

namespace gui {
namespace {

struct NamedReference {
  QStringView name;
  char16_t character;
};

// The references item titles carry; a no-break space shows as a space.
constexpr NamedReference kNamedReferences[] = {
    {u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
    {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '},
};

// "&#x10FFFF;" and "&#1114111;": a ";" further on ends no reference, which
// keeps the scan linear.
constexpr qsizetype kLongestReference = 10;

struct Reference {
  char32_t character;
  qsizetype length;
};

// A digit's value; more than any base for what is no digit.
int DigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 16;
}

std::optional<char32_t> CodePoint(QStringView digits, int base) {
  if (digits.isEmpty()) return std::nullopt;
  char32_t value = 0;
  for (const QChar digit : digits) {
    const int n = DigitValue(digit.unicode());
    if (n >= base) return std::nullopt;
    value = value * static_cast<char32_t>(base) + static_cast<char32_t>(n);
  }
  // Nothing a title could show: NUL, surrogate halves, beyond Unicode.
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return std::nullopt;
  return value;
}

// The reference `text` starts with ("&..."), if it is one.
std::optional<Reference> ReferenceAt(QStringView text) {
  const qsizetype end = text.left(kLongestReference).indexOf(u';');
  if (end < 2) return std::nullopt;
  const QStringView body = text.sliced(1, end - 1);
  if (body.front() == u'#') {
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    const auto value = CodePoint(body.sliced(hex ? 2 : 1), hex ? 16 : 10);
    if (!value) return std::nullopt;
    return Reference{*value, end + 1};
  }
  for (const NamedReference& named : kNamedReferences) {
    if (body == named.name) return Reference{named.character, end + 1};
  }
  return std::nullopt;
}

bool IsBreak(char32_t c) { return c == u'\r' || c == u'\n' || c == u'\t'; }

}  // namespace

QString ReadableName(QStringView stored) {
  QString shown;
  shown.reserve(stored.size());
  qsizetype blanks = 0;  // spaces of the run not yet written
  bool run_breaks = false;
  const auto end_run = [&] {
    shown.append(QString(run_breaks ? 1 : blanks, QLatin1Char(' ')));
    blanks = 0;
    run_breaks = false;
  };
  for (qsizetype at = 0; at < stored.size();) {
    char32_t c = stored[at].unicode();
    qsizetype length = 1;
    if (c == u'&') {
      if (const auto reference = ReferenceAt(stored.sliced(at))) {
        c = reference->character;
        length = reference->length;
      }
    }
    if (c == u' ' || IsBreak(c)) {
      ++blanks;
      run_breaks = run_breaks || IsBreak(c);
    } else {
      if (blanks > 0) end_run();
      if (length == 1) {
        shown.append(stored[at]);  // also each half of a surrogate pair
      } else {
        shown.append(QString::fromUcs4(&c, 1));
      }
    }
    at += length;
  }
  if (blanks > 0) end_run();
  return shown;
}

}  // namespace gui
