#include "convert/image_file.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "common/encoding.h"

namespace convert {

void WriteImageFile(std::string_view path, std::string_view bytes) {
  // Each write gets its own part file, so writers of one name never share one.
  static std::atomic<std::uint64_t> writes{0};
  const std::filesystem::path file = common::PathFromText(path);
  std::filesystem::path part = file;
  part += "." + std::to_string(writes.fetch_add(1)) + ".part";
  bool written = false;
  {
    std::ofstream stream(part, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.close();
    written = !stream.fail();
  }
  std::error_code error;
  if (written) std::filesystem::rename(part, file, error);
  if (!written || error) std::filesystem::remove(part, error);
}

}  // namespace convert
