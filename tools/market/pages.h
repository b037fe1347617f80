#pragma once

#include <string>

namespace market {

class Server;

inline constexpr const char* kPagePath = "/page.html";
inline constexpr const char* kEchoPath = "/echo";

// A shop page of about 20 KB in GBK with Chinese item names (demo and benchmarks).
const std::string& ShopPage();

// kPagePath: ShopPage(). kEchoPath: answers with the raw request head and body, so
// a person can see exactly what a client sent.
void AddPageRoutes(Server& server);

}  // namespace market
