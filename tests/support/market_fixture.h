#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "market/request.h"
#include "market/server.h"

namespace net {

// A market with the page and fault routes on 127.0.0.1 (any free port), and an
// empty in-memory cookie jar, for each test.
class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override;

  std::string Url(std::string_view path) const;
  std::string HostLine() const;  // "Host: 127.0.0.1:PORT"
  // The only request the market received; fails the test when it got another count.
  market::Request OnlyRequest() const;

  market::Server market_;
};

// The head's lines in order (request line first), without the blank line.
std::vector<std::string> HeadLines(const market::Request& request);

// The cookies of the request's Cookie line, sorted: their order is the jar's business.
std::vector<std::string> SentCookies(const market::Request& request);

}  // namespace net
