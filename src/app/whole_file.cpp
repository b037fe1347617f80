#include "app/whole_file.h"

#include <array>
#include <fstream>

namespace app {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  // Read in blocks through istream::read, which turns a failing read (a folder
  // opens here, then fails on its first read) into badbit instead of throwing.
  std::string bytes;
  std::array<char, std::size_t{64} * 1024> block;
  while (stream.read(block.data(), block.size()) || stream.gcount() > 0) {
    bytes.append(block.data(), static_cast<std::size_t>(stream.gcount()));
  }
  if (stream.bad()) return std::nullopt;
  return bytes;
}

}  // namespace app
