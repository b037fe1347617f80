#include "cli/answer_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/exit_code.h"
#include "common/encoding.h"
#include "parse/xml_document.h"

namespace cli {
namespace {

struct AnswerArguments {
  std::string file;
  std::vector<std::string> paths;
};

// One line per path, so texts with line breaks, tabs or backslashes are escaped.
std::string EscapedLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\':
        line += "\\\\";
        break;
      case '\r':
        line += "\\r";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\t':
        line += "\\t";
        break;
      default:
        line += c;
    }
  }
  return line;
}

// An item answer is tens of kilobytes; past this the file is not one, and a
// device such as /dev/zero would otherwise be read until memory runs out.
constexpr std::size_t kMaxAnswerBytes = std::size_t{16} << 20;

// The file's bytes; nothing, with the reason out, when it cannot be read (a
// directory included) or is larger than kMaxAnswerBytes.
std::optional<std::string> ReadAnswer(const std::string& file) {
  const auto refuse = [&file](const std::string& why) {
    std::fprintf(stderr, "itempack-cli: answer: %s %s\n", file.c_str(), why.c_str());
    return std::nullopt;
  };
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
  std::string bytes;
  char block[65536];
  ssize_t got = 0;
  while (bytes.size() <= kMaxAnswerBytes && (got = read(fd, block, sizeof block)) > 0) {
    bytes.append(block, static_cast<std::size_t>(got));
  }
  const int read_error = errno;
  close(fd);
  if (got < 0) return refuse(std::string("cannot be read: ") + std::strerror(read_error));
  if (bytes.size() > kMaxAnswerBytes)
    return refuse("is larger than 16 MiB, too large for an answer");
  return bytes;
}

int RunAnswer(const AnswerArguments& arguments) {
  const std::optional<std::string> bytes = ReadAnswer(arguments.file);
  if (!bytes) return static_cast<int>(ExitCode::kFailure);
  parse::XmlDocument document;
  if (!document.Load(*bytes)) {
    std::fprintf(stderr, "itempack-cli: answer: %s is not an item answer that loads\n",
                 arguments.file.c_str());
    return static_cast<int>(ExitCode::kFailure);
  }
  for (const auto& path : arguments.paths) {
    const std::string gbk_path = common::Utf8ToGbk(path);
    const auto count = document.CountAt(gbk_path);
    const std::string text = common::GbkToUtf8(document.TextAt(gbk_path));
    std::printf("%d\t%s\n", count.count, EscapedLine(text).c_str());
  }
  return static_cast<int>(ExitCode::kDone);
}

}  // namespace

Command AddAnswerCommand(CLI::App& app) {
  auto arguments = std::make_shared<AnswerArguments>();
  auto* answer = app.add_subcommand(
      "answer", "print the child count and text at each path of a saved item answer");
  answer->add_option("FILE", arguments->file, "the answer's XML bytes")->required();
  answer->add_option("PATH", arguments->paths, "a path such as item_get_response/item/title")
      ->required();
  return {answer, [arguments] { return RunAnswer(*arguments); }};
}

}  // namespace cli
