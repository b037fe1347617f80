#include "cli/check_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "check/messages.h"
#include "check/package_check.h"
#include "cli/exit_code.h"
#include "cli/import_folder_option.h"
#include "common/encoding.h"

namespace cli {
namespace {

// Scripts tell a package with problems (1) from one there is nothing to read
// of (2), so the unreadable file does not share kFailure.
constexpr int kPackageUnreadable = 2;

struct CheckArguments {
  std::filesystem::path package;
  std::string format = "text";
  std::string import_folder;  // UTF-8, as given; empty: none
};

// A JSON string of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char byte : utf8) {
    switch (byte) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(byte) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
          json += escaped;
        } else {
          json += byte;
        }
    }
  }
  return json + "\"";
}

// GBK text as a JSON string; bytes that are not GBK are "?" in it.
std::string JsonText(std::string_view gbk) { return JsonString(common::GbkToUtf8(gbk)); }

std::string JsonLayout(app::PackageFormat layout) {
  if (layout == app::PackageFormat::k4X) return "\"4.X\"";
  if (layout == app::PackageFormat::k5X) return "\"5.X\"";
  if (layout == app::PackageFormat::k5XUnicode) return "\"5.X (Unicode)\"";
  return "null";
}

void PrintJson(const check::PackageCheck& check, std::string_view package) {
  std::string json = "{\n  \"package\": " + JsonText(package) +
                     ",\n  \"layout\": " + JsonLayout(check.layout) +
                     ",\n  \"rows\": " + std::to_string(check.item_rows) + ",\n  \"problems\": [";
  const char* separator = "\n";
  for (const check::Problem& problem : check.problems) {
    json += separator;
    separator = ",\n";
    json +=
        "    {\"kind\": " + JsonString(check::KindName(problem.kind)) +
        ", \"warning\": " + (check::IsWarning(problem.kind) ? "true" : "false") +
        ", \"row\": " + std::to_string(problem.row) + ", \"title\": " + JsonText(problem.title) +
        ", \"item_id\": " + JsonText(problem.item_id) + ", \"field\": " + JsonText(problem.field) +
        ", \"text\": " + JsonText(check::messages::ProblemLine(problem)) + "}";
  }
  json += check.problems.empty() ? "]" : "\n  ]";
  // "problems" counts what makes the exit code 1; warnings are counted apart.
  json += ",\n  \"summary\": {\"problems\": " + std::to_string(check.Errors()) +
          ", \"warnings\": " + std::to_string(check.Warnings()) +
          ", \"rows_with_problems\": " + std::to_string(check.RowsWithProblems()) +
          ", \"text\": " + JsonText(check::messages::SummaryLine(check)) + "}\n}\n";
  std::fputs(json.c_str(), stdout);
}

void PrintLines(const check::PackageCheck& check) {
  for (const check::Problem& problem : check.problems) {
    std::puts(common::GbkToUtf8(check::messages::ProblemLine(problem)).c_str());
  }
  std::puts(common::GbkToUtf8(check::messages::SummaryLine(check)).c_str());
}

int RunCheck(const CheckArguments& arguments) {
  const std::string package = common::TextFromPath(arguments.package);
  const check::PackageCheck check =
      check::CheckPackage(arguments.package, ImportFolderOf(arguments.import_folder));
  if (check.read_failure) {
    std::fprintf(stderr, "itempack-cli: check: cannot read %s: %s\n",
                 common::GbkToUtf8(package).c_str(),
                 common::GbkToUtf8(*check.read_failure).c_str());
    return kPackageUnreadable;
  }
  if (arguments.format == "json") {
    PrintJson(check, package);
  } else {
    PrintLines(check);
  }
  return static_cast<int>(check.Clean() ? ExitCode::kDone : ExitCode::kFailure);
}

}  // namespace

Command AddCheckCommand(CLI::App& app) {
  auto arguments = std::make_shared<CheckArguments>();
  auto* check = app.add_subcommand(
      "check", "read a data package back and report what 淘宝助理 would refuse or mis-read");
  check
      ->add_option("PACKAGE", arguments->package,
                   "the package's CSV file; its image folder is "
                   "beside it, named as the file without .csv")
      ->required();
  check->add_option("--format", arguments->format, "text: one line a problem; json: for scripts")
      ->check(CLI::IsMember({"text", "json"}));
  check
      ->add_option("--import-folder", arguments->import_folder,
                   "the Windows folder generate --import-folder named the description images "
                   "in, such as 'D:\\淘宝数据包': they are looked up in the package's folder here")
      ->type_name("FOLDER")
      ->check(CheckImportFolder);
  check->footer(
      "Each problem is one line: the row, its title and what is wrong. Rows are numbered as a\n"
      "spreadsheet shows the file, header lines included: the first item is row 2 of a 4.X\n"
      "package and row 4 of a 5.X one. The 5.X (Unicode) file, UTF-16LE with tabs, is read\n"
      "line by line, as 淘宝助理 reads it. A summary line follows.\n"
      "A description image named by a Windows path is a warning: it is on the import machine.\n"
      "With --import-folder, those in that folder are looked up in the package's folder here.\n"
      "Only a regular file of at most 512 MiB is read, and only its first 100000 rows.\n"
      "Exit codes: 0 no problems (warnings aside), 1 problems found (or a usage error), 2 the\n"
      "file cannot be read or is no file (a folder, a pipe, a device) or is over 512 MiB.");
  return {check, [arguments] { return RunCheck(*arguments); }};
}

}  // namespace cli
