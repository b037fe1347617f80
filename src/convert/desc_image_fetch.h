#pragma once

#include <string>
#include <string_view>

namespace convert {

class RunGate;
struct ImageFetchers;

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
  std::string bytes;  // as written: a WebP or AVIF picture as JPEG
  // ShortDigest of the captured host and path, ".", the sniffed type of the
  // bytes as written ("jpg" for a WebP or AVIF picture): an image's name is
  // the one of its http form, whatever form it came in.
  std::string name;
  bool failed = false;
};

// One attempt at a description image whose address (scheme included) was
// captured as `captured`. The address fetched is its ImageFetchAddress with
// every "amp;" removed. The component transfer first; when the type gives a
// name over 20 characters (no known type, or "tiff"), the page transfer once
// more, and its bytes count. A body over its limit or cut short fails the
// attempt, and so does a WebP or AVIF picture that does not convert to JPEG
// (MakeReadable). Passes the gate before each request; a stop ends the attempt
// as failed.
DescImageDownload FetchDescImage(std::string_view captured, const RunGate& gate,
                                 const ImageFetchers& fetchers);

}  // namespace convert
