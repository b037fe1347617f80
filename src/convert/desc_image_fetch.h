#pragma once

#include <string>
#include <string_view>

namespace convert {

class RunGate;

// The transparent 1×1 GIF image servers send in place of a missing image.
inline constexpr std::string_view kPlaceholderGif{
    "\x47\x49\x46\x38\x39\x61\x01\x00\x01\x00\x91\x00\x00\x00\x00\x00\xFF"
    "\xFF\xFF\xFF\xFF\xFF\x00\x00\x00\x21\xF9\x04\x01\x00\x00\x02\x00\x2C"
    "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x54\x01\x00\x3B",
    49};

// A download that brought no image: no bytes, the placeholder, or an error
// page, told by "404" in the bytes read as text (up to the first zero byte).
bool IsFailedImage(std::string_view bytes);

struct DescImageDownload {
  std::string bytes;
  std::string name;  // ShortDigest of the captured address, ".", the sniffed type
  bool failed = false;
};

// One attempt at a description image whose address, after "http://", was
// captured as `captured`. The address fetched has every "amp;" removed; the
// name is taken of the address as captured. ComponentFetch first; when the
// type gives a name over 20 characters (no known type, or "tiff"), FetchPage
// once more, and its bytes count. Passes the gate before each request; a stop
// ends the attempt as failed.
DescImageDownload FetchDescImage(std::string_view captured, const RunGate& gate);

}  // namespace convert
