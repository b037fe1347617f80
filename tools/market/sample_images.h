#pragma once

#include <string>

namespace market {

// Small, valid image files, the colour of a sample swatch, for the image servers.
const std::string& JpegImage();  // 2×2 baseline JFIF
const std::string& PngImage();   // 2×2 RGB
const std::string& GifImage();   // 1×1 GIF89a, opaque
const std::string& BmpImage();   // 2×2 24-bit Windows bitmap
const std::string& TiffImage();  // 2×2 little-endian, uncompressed RGB

// JpegImage's pixels as the image servers send them for "_.webp" and "_.avif"
// addresses: encoded once, at first use, with libwebp (lossy) and libavif.
const std::string& WebpImage();
const std::string& AvifImage();
// WebpImage and AvifImage without their last bytes: each header whole and
// saying the picture is longer, its pixel data cut short, so that it starts
// as a picture of its format and does not decode.
const std::string& CorruptWebpImage();
const std::string& CorruptAvifImage();

// The transparent 1×1 GIF (49 bytes) the marketplace's image servers send in
// place of an image they no longer have.
const std::string& PlaceholderGif();

}  // namespace market
