#pragma once

#include <string>
#include <vector>

namespace parse {

struct XmlAttribute {
  std::string name;
  std::string value;
};

// One element of a loaded XmlDocument. Numbers count from 1 in the order the
// elements were completed; 0 stands for "none".
struct XmlNode {
  std::string name;
  std::string text;
  std::vector<XmlAttribute> attributes;  // in the order of the start tag
  std::vector<int> children;             // node numbers, in document order
  int parent = 0;
  int number = 0;
};

}  // namespace parse
