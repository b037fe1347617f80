/*
 * Loads an answer into a flat list of numbered elements and finds elements by path. Load converts
 * UTF-8 to GBK when the declaration asks for it and swaps CDATA sections for markers. Parse then
 * splits the text at every "<" (outside double quotes when asked), noting each piece's last ">".
 * TreeBuilder turns each piece into a new open element, a completed one or nothing, and a piece it
 * rejects fails the whole load. Paths are steps between "/": a name, "@n" for the nth child, or
 * "@#n" for element number n.
 */
#include "parse/xml_document.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "common/encoding.h"
#include "common/gbk_text.h"
#include "parse/start_tag.h"
#include "parse/xml_declaration.h"

namespace parse {
namespace {

constexpr std::size_t kNoGreater = std::string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBlankText(std::string_view text) {
  for (const char c : text) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

// One piece of the document between two "<", with the place of its last ">"
// (found on the way, since only a forward walk knows the character starts).
struct Piece {
  std::string_view bytes;
  // Offset of the last ">" within bytes; kNoGreater when the piece holds none.
  std::size_t last_greater = kNoGreater;
};

enum class ByteKind : unsigned char { kPlain, kLead, kOpen, kGreater, kQuote };

// Lets Parse tell, with one lookup per byte, plain bytes from lead bytes and from the three bytes
// that matter to the split.
constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> kinds{};
  for (std::size_t byte = 0; byte < kinds.size(); ++byte) {
    if (common::IsLeadByte(static_cast<unsigned char>(byte))) kinds[byte] = ByteKind::kLead;
  }
  kinds[static_cast<unsigned char>('<')] = ByteKind::kOpen;
  kinds[static_cast<unsigned char>('>')] = ByteKind::kGreater;
  kinds[static_cast<unsigned char>('"')] = ByteKind::kQuote;
  return kinds;
}();

// An end tag names its element once blanks, "/" and ">" are taken out; text
// after its ">" therefore spoils the name.
bool EndTagNames(std::string_view piece, std::string_view name) {
  std::size_t matched = 0;
  for (std::size_t i = 0; i < piece.size();) {
    const std::size_t length = common::CharacterLength(piece, i);
    const char c = piece[i];
    if (length == 2 || !(IsBlank(c) || c == '/' || c == '>')) {
      if (name.substr(matched, length) != piece.substr(i, length)) return false;
      matched += length;
    }
    i += length;
  }
  return matched == name.size();
}

// Builds the tree piece by piece with an explicit stack of open elements, so
// that deep nesting costs memory, not call depth. Elements are numbered as
// they are completed, children before their parent.
class TreeBuilder {
 public:
  TreeBuilder(std::vector<XmlNode>& nodes, const CdataSections& cdata)
      : nodes_(nodes), cdata_(cdata) {}

  bool Add(const Piece& piece) {
    const std::string_view bytes = piece.bytes;
    // Blank stretches between tags add nothing, and so does the empty piece before a leading "<".
    if (IsBlankText(bytes)) return true;
    // Declarations, processing instructions, comments and document types.
    if (bytes[0] == '?' || bytes[0] == '!') return true;
    // Any other piece without a ">" is not markup and fails the parse.
    if (piece.last_greater == kNoGreater) return false;
    const bool closes_itself = piece.last_greater > 0 && bytes[piece.last_greater - 1] == '/';

    if (bytes[0] == '/') {
      // The pseudo element below the document's elements can't be closed.
      if (closes_itself || open_.empty() || !EndTagNames(bytes, open_.back().name)) return false;
      XmlNode node = std::move(open_.back());
      open_.pop_back();
      if (IsBlankText(node.text)) node.text.clear();
      Complete(std::move(node));
      return true;
    }

    std::optional<StartTag> tag = ParseStartTag(bytes.substr(0, piece.last_greater));
    if (!tag) return false;
    XmlNode node;
    node.name = std::move(tag->name);
    node.attributes = std::move(tag->attributes);
    if (closes_itself) {
      Complete(std::move(node));
    } else {
      // An element's text is what follows its start tag up to the next "<"; text after a child's
      // end tag is not kept.
      node.text = cdata_.Resolve(bytes.substr(piece.last_greater + 1));
      open_.push_back(std::move(node));
    }
    return true;
  }

 private:
  void Complete(XmlNode node) {
    // Numbers start at 1 and follow completion order: for <a><b/><c/></a>, b is 1, c is 2 and a is
    // 3.
    const int number = static_cast<int>(nodes_.size()) + 1;
    node.number = number;
    for (const int child : node.children) {
      // Children were completed earlier, so their parent number can be filled in only now.
      nodes_[static_cast<std::size_t>(child) - 1].parent = number;
    }
    // The innermost open element collects the child's number, in document order.
    if (!open_.empty()) open_.back().children.push_back(number);
    nodes_.push_back(std::move(node));
  }

  std::vector<XmlNode>& nodes_;
  const CdataSections& cdata_;
  std::vector<XmlNode> open_;  // innermost last
};

std::optional<std::size_t> DecimalNumber(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::size_t number = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, number);
  // The whole step must be decimal digits; empty, signed or overflowing text gives nullopt.
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

bool XmlDocument::Load(std::string_view bytes, bool force_utf8, bool quote_aware_split) {
  Clear();
  std::string_view text = common::TextOfBytes(bytes);
  std::string converted;
  if (IsUtf8Answer(text, force_utf8)) {
    converted = common::Utf8ToGbk(text);
    text = converted;
  }
  const std::optional<std::string> marked = cdata_.Extract(text);
  if (marked) text = *marked;
  if (!Parse(text, quote_aware_split)) {
    // A failed parse clears the elements already built, leaving an empty document.
    Clear();
    return false;
  }
  return true;
}

const XmlNode* XmlDocument::NodeAt(std::string_view path) const {
  const XmlNode* current = nullptr;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = common::FindText(path, "/", start);
    const std::string_view step = path.substr(start, slash - start);
    // The first step is matched against the root, and each later one against the current element.
    current = current == nullptr ? FirstStep(step) : NextStep(*current, step);
    if (current == nullptr || slash == common::kNotFound) return current;
    start = slash + 1;
  }
}

std::string XmlDocument::TextAt(std::string_view path) const {
  const XmlNode* node = NodeAt(path);
  return node == nullptr ? std::string() : node->text;
}

XmlCount XmlDocument::CountAt(std::string_view path) const {
  const XmlNode* node = NodeAt(path);
  if (node == nullptr) return {};
  return {static_cast<int>(node->children.size()), true};
}

void XmlDocument::Clear() {
  nodes_.clear();
  root_ = 0;
  cdata_.Clear();
}

bool XmlDocument::Parse(std::string_view text, bool quote_aware_split) {
  TreeBuilder builder(nodes_, cdata_);
  std::size_t start = 0;
  std::size_t last_greater = kNoGreater;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    switch (kByteKinds[static_cast<unsigned char>(text[i])]) {
      case ByteKind::kPlain:
        break;
      case ByteKind::kLead:
        if (i + 1 < text.size()) ++i;  // its second byte is never syntax
        break;
      case ByteKind::kGreater:
        // Relative to the piece's start and overwritten, so only the last ">" before the next "<"
        // counts.
        last_greater = i - start;
        break;
      case ByteKind::kQuote:
        // Quotes toggle only when asked, which keeps a "<" inside an attribute value in its piece.
        if (quote_aware_split) quoted = !quoted;
        break;
      case ByteKind::kOpen:
        if (quoted) break;
        if (!builder.Add({text.substr(start, i - start), last_greater})) return false;
        start = i + 1;
        last_greater = kNoGreater;
        break;
    }
  }
  // The text after the last "<", normally the final end tag, is a piece too.
  if (!builder.Add({text.substr(start), last_greater})) return false;
  // The root is the element completed last; elements still open here get no number.
  root_ = static_cast<int>(nodes_.size());
  return true;
}

const XmlNode* XmlDocument::Root() const {
  return root_ == 0 ? nullptr : &nodes_[static_cast<std::size_t>(root_) - 1];
}

const XmlNode* XmlDocument::NodeNumbered(std::string_view digits) const {
  const std::optional<std::size_t> number = DecimalNumber(digits);
  if (!number) return nullptr;
  // "@#0" stands for the root.
  if (*number == 0) return Root();
  return *number <= nodes_.size() ? &nodes_[*number - 1] : nullptr;
}

const XmlNode* XmlDocument::FirstStep(std::string_view step) const {
  const XmlNode* root = Root();
  if (root == nullptr) return nullptr;
  if (step.starts_with("@#")) return NodeNumbered(step.substr(2));
  // As a first step, "@1" is the only index allowed, and it names the root.
  if (step.starts_with("@")) return DecimalNumber(step.substr(1)) == 1u ? root : nullptr;
  return root->name == step ? root : nullptr;
}

const XmlNode* XmlDocument::NextStep(const XmlNode& current, std::string_view step) const {
  if (step.starts_with("@#")) return NodeNumbered(step.substr(2));
  if (step.starts_with("@")) {
    const std::optional<std::size_t> index = DecimalNumber(step.substr(1));
    if (!index || *index == 0 || *index > current.children.size()) return nullptr;
    // "@n" is a 1-based index into the children in document order.
    return &nodes_[static_cast<std::size_t>(current.children[*index - 1]) - 1];
  }
  for (const int child : current.children) {
    const XmlNode& node = nodes_[static_cast<std::size_t>(child) - 1];
    // By name, the first child with that name wins.
    if (node.name == step) return &node;
  }
  return nullptr;
}

}  // namespace parse
