/*
 * Loads each input as an XML document, its first byte setting Load's two flags, and checks that
 * the path queries agree with the tree. A failed load must leave nothing to find; a loaded root
 * must be reachable by "@1", by number and by name, with its children counted and found
 * consistently.
 */
#include "xml_document_exercise.h"

#include <algorithm>
#include <string>

#include "parse/xml_document.h"

namespace parse {
namespace {

// Only this many children are looked up by position, so a wide root does not make one input slow.
constexpr int kChildrenChecked = 16;

// Nothing may be found: no node by number 0 or 1, no text, and a child count that does not
// resolve.
bool EmptyDocument(const XmlDocument& document) {
  return document.NodeAt("@#0") == nullptr && document.NodeAt("@#1") == nullptr &&
         document.TextAt("@1").empty() && !document.CountAt("@1/@1").resolved;
}

bool ConsistentTree(const XmlDocument& document) {
  const XmlNode* root = document.NodeAt("@#0");
  if (root == nullptr) return EmptyDocument(document);
  // The root has parent 0 and the highest number: one past it finds nothing.
  if (root->parent != 0 || document.NodeAt("@1") != root ||
      document.NodeAt("@#" + std::to_string(root->number)) != root ||
      document.NodeAt("@#" + std::to_string(root->number + 1)) != nullptr) {
    return false;
  }
  const XmlCount count = document.CountAt("@1");
  if (!count.resolved || count.count != static_cast<int>(root->children.size())) return false;
  for (int k = 1; k <= std::min(count.count, kChildrenChecked); ++k) {
    const XmlNode* child = document.NodeAt("@1/@" + std::to_string(k));
    // Each child points back at the root and is numbered below it.
    if (child == nullptr || child->parent != root->number || child->number >= root->number) {
      return false;
    }
    if (document.TextAt("@#0/@" + std::to_string(k)) != child->text) return false;
  }
  const XmlNode* first = document.NodeAt("@#1");
  // Node 1 must exist and have no children.
  if (first == nullptr || !first->children.empty()) return false;
  // A root name with "/" or a leading "@" reads as several steps or as an index.
  const bool plain_name = root->name.find('/') == std::string::npos && !root->name.starts_with('@');
  return !plain_name || document.NodeAt(root->name) == root;
}

}  // namespace

bool ExerciseXmlDocument(std::string_view input) {
  const unsigned char options = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
  if (!input.empty()) input.remove_prefix(1);
  XmlDocument document;
  // Bits 0 and 1 of the first byte are the two flags; an empty input loads an empty text with both
  // off.
  const bool loaded = document.Load(input, (options & 1) != 0, (options & 2) != 0);
  return loaded ? ConsistentTree(document) : EmptyDocument(document);
}

}  // namespace parse
