#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// GBK (code page 936) to UTF-8. Invalid bytes become "?".
std::string GbkToUtf8(std::string_view gbk);

// UTF-8 to GBK. Characters GBK lacks, and invalid bytes, become "?".
std::string Utf8ToGbk(std::string_view utf8);

// A GBK text from a UTF-8 literal in our sources: Gbk("提示").
inline std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// File-system names: GBK text <-> the platform's file-name encoding.
std::filesystem::path PathFromText(std::string_view gbk);
std::string TextFromPath(const std::filesystem::path& path);

}  // namespace common
