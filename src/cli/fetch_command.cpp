/*
 * Defines the fetch subcommand. AddFetchCommand binds the options into a shared FetchArguments
 * that CLI11 fills while it parses, and the returned closure later hands them to RunFetch.
 * RunFetch opens the data home and converts the UTF-8 inputs to GBK. It then sends one request
 * through the component client or the page engine, and writes the body to stdout and, when asked,
 * the header block to stderr.
 */
#include "cli/fetch_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/exit_code.h"
#include "cli/global_options.h"
#include "cli/home.h"
#include "common/encoding.h"
#include "net/component_fetch.h"
#include "net/fetch_page.h"
#include "net/transport.h"

namespace cli {
namespace {

struct FetchArguments {
  std::string url;
  std::string method;
  std::string data;
  std::vector<std::string> headers;
  std::string cookie;
  std::string proxy;
  std::string ca_file;
  int timeout_seconds = 0;
  bool show_headers = false;
  bool component = false;
};

// Flushing after each write makes stderr's header block come out before stdout's body.
void WriteBytes(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

int RunFetch(const FetchArguments& arguments, const GlobalOptions& global) {
  // Checked before OpenHome, so a bad mix fails without touching the data directory; the component
  // request below has no header fields to fill.
  if (arguments.component && (arguments.show_headers || !arguments.headers.empty())) {
    std::fprintf(stderr,
                 "itempack-cli: fetch: --component takes neither --header nor "
                 "--show-headers\n");
    return static_cast<int>(ExitCode::kFailure);
  }
  const auto files = OpenHome(global);
  if (!files) return static_cast<int>(ExitCode::kFailure);
  // The option wins over the settings file's [ENDPOINTS] ca_file, which OpenHome set.
  if (!arguments.ca_file.empty()) net::ConfigureCaFile(arguments.ca_file);

  // The terminal speaks UTF-8; the engines send GBK bytes, as the marketplace expects.
  const std::string url = common::Utf8ToGbk(arguments.url);
  net::FetchResult result;
  std::string header_block;
  if (arguments.component) {
    result = net::ComponentFetchResult(url, {.method = common::Utf8ToGbk(arguments.method),
                                             .body = common::Utf8ToGbk(arguments.data),
                                             .cookies = common::Utf8ToGbk(arguments.cookie),
                                             .proxy = arguments.proxy,
                                             .timeout_seconds = arguments.timeout_seconds});
  } else {
    std::string header_text;
    // Each line gets CRLF appended, so "A: 1" and "B: 2" become the block "A: 1\r\nB: 2\r\n".
    for (const auto& line : arguments.headers) header_text += common::Utf8ToGbk(line) + "\r\n";
    result = net::FetchPageResult(
        url, {.method = common::Utf8ToGbk(arguments.method),
              .body = common::Utf8ToGbk(arguments.data),
              .cookies = common::Utf8ToGbk(arguments.cookie),
              .proxy = arguments.proxy,
              .timeout_seconds = arguments.timeout_seconds,
              .headers = header_text,
              .returned_headers = arguments.show_headers ? &header_block : nullptr});
  }
  // An error page still comes out as a page: only an empty body fails the command.
  // What came of a body cut short comes out too, said once to be only part.
  if (result.body.empty() || result.failure.kind == net::FetchFailureKind::kTruncated) {
    // The text may name the host as the address gave it: GBK bytes.
    const std::string reason =
        result.Ok() ? "the answer's body is empty" : common::GbkToUtf8(result.failure.text);
    std::fprintf(stderr, "itempack-cli: fetch: %s: %s\n", arguments.url.c_str(), reason.c_str());
    // A truncated but non-empty body only warns here, then falls through to be written, and the
    // command ends with kDone.
    if (result.body.empty()) return static_cast<int>(ExitCode::kFailure);
  }
  if (arguments.show_headers) WriteBytes(stderr, header_block);
  WriteBytes(stdout, result.body);
  return static_cast<int>(ExitCode::kDone);
}

}  // namespace

Command AddFetchCommand(CLI::App& app, const GlobalOptions& global) {
  // Shared ownership keeps the storage alive after this returns: the options write into it at
  // parse time, and the run closure reads it later.
  auto arguments = std::make_shared<FetchArguments>();
  auto* fetch = app.add_subcommand("fetch", "fetch one address and write the body to stdout");
  fetch->add_option("URL", arguments->url, "http:// or https:// address")->required();
  fetch->add_option("--method", arguments->method, "GET (default) or POST");
  fetch->add_option("--data", arguments->data, "request body of a POST");
  fetch->add_option("--header", arguments->headers, "extra request header line (repeatable)");
  fetch->add_option("--cookie", arguments->cookie, "Cookie header value (name=value; ...)");
  fetch->add_option("--proxy", arguments->proxy, "HTTP proxy as HOST:PORT");
  fetch->add_option("--ca-file", arguments->ca_file,
                    "PEM file of the authorities https must verify against, instead of the "
                    "system's (default: [ENDPOINTS] ca_file of options.ini)");
  fetch
      ->add_option("--timeout", arguments->timeout_seconds,
                   "deadline in seconds (default 90; 15 per phase with --component)")
      ->check(CLI::NonNegativeNumber);
  fetch->add_flag("--show-headers", arguments->show_headers,
                  "write the raw response header block to stderr");
  fetch->add_flag("--component", arguments->component,
                  "use the component client (description images) instead of the page engine");
  // `global` is captured by reference, so the caller's GlobalOptions must outlive the command's
  // run.
  return {fetch, [arguments, &global] { return RunFetch(*arguments, global); }};
}

}  // namespace cli
