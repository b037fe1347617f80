#include "cli/answer_command.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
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

int RunAnswer(const AnswerArguments& arguments) {
  std::ifstream in(arguments.file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "itempack-cli: answer: cannot read %s\n", arguments.file.c_str());
    return static_cast<int>(ExitCode::kFailure);
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  parse::XmlDocument document;
  if (!document.Load(bytes)) {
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
