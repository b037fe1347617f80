#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The files a check reads: the package file, whole, and the first bytes of
// each picture it names. Only regular files are read: a pipe would block the
// check for ever and a device such as /dev/zero never ends, so both are
// turned away before a byte is read, also when one takes a file's place
// between the look at its name and the open.
namespace check {

// A package a run writes holds tens of thousands of rows of a few kilobytes:
// far less than this. The check holds the file in memory once.
inline constexpr std::uintmax_t kMaxPackageBytes = std::uintmax_t{512} * 1024 * 1024;

struct PackageText {
  std::string bytes;
  // Why the file was not read (GBK, one line); `bytes` is empty then.
  std::optional<std::string> failure;
};

// The bytes of a regular file of at most kMaxPackageBytes, read once.
PackageText ReadPackageText(const std::filesystem::path& file);

enum class PictureContent {
  kMissing,     // no regular file by that name that can be read
  kEmpty,       // what a run leaves for a picture whose download failed
  kNotAnImage,  // neither a JPEG, a PNG, a GIF, a WebP nor an AVIF by its first bytes
  // Images in formats the listing tool does not read: a run converts them to
  // JPEG, so one is left by an older run or put there by hand.
  kWebp,
  kAvif,
  kImage,  // a JPEG, a PNG or a GIF
};

// What the picture file is, by its size and its first bytes.
PictureContent PictureContentOf(const std::filesystem::path& file);

}  // namespace check
