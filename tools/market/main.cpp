/*
 * Runs the sample marketplace as its own process: CLI11 fills a MarketConfig from the command
 * line, the helpers below turn the challenge and login-wall texts into entries of config.strict,
 * and a SampleMarket is started on the chosen port. Every option is read and checked before the
 * market exists, and the stop signals are blocked before any thread starts. The process prints its
 * addresses, then waits for SIGINT or SIGTERM. It exits with 2 for a bad challenge or login-wall
 * text, 1 when the market cannot start, and 0 after a stop signal.
 */
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "market/sample_market.h"
#include "market/strict_options.h"

namespace {

// "PAGE[:TIMES]" texts as forced challenges; false (after saying which) when one is not.
bool AddForced(const std::vector<std::string>& texts, market::Challenge kind,
               market::StrictOptions& strict) {
  for (const std::string& text : texts) {
    const auto forced = market::ParseForcedChallenge(text, kind);
    // The first bad text ends the loop. Entries already pushed stay in strict.forced, but main
    // then returns 2 without using them.
    if (!forced) {
      std::cerr << "itempack-market: not PAGE or PAGE:TIMES: " << text << "\n";
      return false;
    }
    // The kind comes from the caller: kSlider for --verify-page and kAccessDenied for --deny-page.
    strict.forced.push_back(*forced);
  }
  return true;
}

// "FORM:PAGE[:TIMES]" texts as forced challenges; false (after saying which) when one is not.
bool AddChallenges(const std::vector<std::string>& texts, market::StrictOptions& strict) {
  for (const std::string& text : texts) {
    // Unlike AddForced, the form is read from the text itself, so one option covers every
    // challenge form.
    const auto forced = market::ParseChallengeOption(text);
    if (!forced) {
      std::cerr << "itempack-market: not FORM:PAGE or FORM:PAGE:TIMES (FORM slider, denied, "
                   "deny-action, login-action, punish-redirect or login-redirect; PAGE a "
                   "number or item): "
                << text << "\n";
      return false;
    }
    strict.forced.push_back(*forced);
  }
  return true;
}

// "PAGE" or "all" texts as the login wall; false (after saying which) when one is neither.
bool AddLoginWall(const std::vector<std::string>& texts, market::StrictOptions& strict) {
  for (const std::string& text : texts) {
    // AddLoginWallPage both checks the text and adds it to strict.login_wall; false means the text
    // was neither a page nor "all".
    if (!market::AddLoginWallPage(text, strict.login_wall)) {
      std::cerr << "itempack-market: not PAGE or all: " << text << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("itempack sample marketplace on 127.0.0.1");
  std::uint16_t port = 0;
  app.add_option("--port", port, "port to listen on (0: any free port)");
  market::MarketConfig config;
  app.add_option("--shop-pages", config.shop_pages, "result pages of each sample shop")
      ->check(CLI::NonNegativeNumber);
  // These are plain ints because CLI11 fills numbers; they become std::chrono::milliseconds only
  // after parsing.
  int shop_latency_ms = 0;
  app.add_option("--shop-latency", shop_latency_ms, "milliseconds before each result page")
      ->check(CLI::NonNegativeNumber);
  int image_latency_ms = 0;
  app.add_option("--image-latency", image_latency_ms, "milliseconds before each image")
      ->check(CLI::NonNegativeNumber);

  app.add_flag("--notice-shop", config.notice_shop,
               "also a shop whose notice and item titles say 访问被拒绝");
  app.add_flag("--script-shop", config.script_shop,
               "with --https, also a shop whose pages a script fills from its JSON");
  app.add_flag("--https", config.https,
               "strict market: https beside http on every port, pages only over https, "
               "verification pages, a strict gateway");
  app.add_option("--authority-folder", config.authority_folder,
                 "where --https writes ca.pem (default: a fresh temporary folder)");
  app.add_flag("--wrong-authority", config.wrong_authority,
               "with --https, also write wrong-ca.pem, an authority that signed nothing here");
  app.add_option("--verify-after", config.strict.verify_after,
                 "with --https, page requests allowed within the window")
      ->check(CLI::NonNegativeNumber);
  // Defaults to 1000 ms; PositiveNumber rejects 0, so the window is never empty.
  int verify_window_ms = 1000;
  app.add_option("--verify-window", verify_window_ms, "with --https, the window in milliseconds")
      ->check(CLI::PositiveNumber);
  app.add_option("--verify-answers", config.strict.verify_answers,
                 "with --https, verification pages once the rate is passed")
      ->check(CLI::PositiveNumber);
  // Each of these options may be given several times, and each occurrence adds one text to the
  // vector.
  std::vector<std::string> verify_pages;
  app.add_option("--verify-page", verify_pages,
                 "with --https, PAGE[:TIMES]: list page PAGE answers the slider page TIMES times");
  std::vector<std::string> deny_pages;
  app.add_option("--deny-page", deny_pages,
                 "with --https, PAGE[:TIMES]: list page PAGE answers access denied TIMES times");
  std::vector<std::string> challenges;
  app.add_option("--challenge", challenges,
                 "with --https, FORM:PAGE[:TIMES]: list page PAGE (or item pages: item) "
                 "answers FORM TIMES times; FORM slider, denied, deny-action, login-action, "
                 "punish-redirect or login-redirect");
  std::vector<std::string> login_wall;
  app.add_option("--login-wall", login_wall,
                 "with --https, PAGE or all: list page PAGE (or every one) sends a visitor "
                 "without the login cookie to the login page");
  // On --help or a parse error this returns from main, before any conversion below runs.
  CLI11_PARSE(app, argc, argv);
  config.shop_latency = std::chrono::milliseconds(shop_latency_ms);
  config.image_latency = std::chrono::milliseconds(image_latency_ms);
  config.strict.verify_window = std::chrono::milliseconds(verify_window_ms);
  // The checks short-circuit: the first group that fails stops the later ones. All four groups
  // write config.strict, so they must run before the market is built from config.
  if (!AddForced(verify_pages, market::Challenge::kSlider, config.strict) ||
      !AddForced(deny_pages, market::Challenge::kAccessDenied, config.strict) ||
      !AddChallenges(challenges, config.strict) || !AddLoginWall(login_wall, config.strict)) {
    return 2;
  }

  // Block the stop signals before any thread starts, so every thread inherits the
  // mask and the main thread alone receives them in sigwait.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  // SampleMarket takes config by value, so changes to config after this line do not reach it.
  market::SampleMarket market(config);
  if (!market.Start(port)) {
    std::cerr << "itempack-market: " << market.Failure() << "\n";
    return 1;
  }
  // std::endl flushes, so a script reading stdout sees each address as soon as it is printed.
  std::cout << "listening on " << market.Main().BaseUrl() << std::endl;
  if (market.Strict()) {
    std::cout << "listening on " << market.Main().SecureBaseUrl() << std::endl;
    std::cout << "authority " << market.AuthorityFile().string() << std::endl;
    if (!market.WrongAuthorityFile().empty()) {
      std::cout << "wrong-authority " << market.WrongAuthorityFile().string() << std::endl;
    }
  }
  // Each shop is its own host:port; a line each, after the lines scripts parse.
  for (const auto& shop : market.Shops()) {
    // StartUrl gives the https base in strict mode and the http base otherwise; a "/" is appended
    // to form the shop's start address.
    std::cout << shop.label << " " << market.StartUrl(*shop.server) << "/" << std::endl;
  }

  int received = 0;
  // Only the blocked SIGINT or SIGTERM can wake this wait. Returning destroys market, whose
  // destructor stops every host.
  sigwait(&stop_signals, &received);
  return 0;
}
