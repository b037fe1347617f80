#pragma once

#include <chrono>
#include <cstddef>

namespace market {

class Server;

inline constexpr const char* kRedirectPath = "/redirect";       // 302 to kEchoPath
inline constexpr const char* kMissingPath = "/missing";         // 404 with an HTML body
inline constexpr const char* kSetCookiesPath = "/set-cookies";  // several Set-Cookie lines
inline constexpr const char* kBigHeadersPath = "/big-headers";  // header block over 2048 bytes
inline constexpr const char* kLargeBodyPath = "/large";         // kLargeBodyBytes of body
inline constexpr const char* kStallPath = "/stall";             // never answers
inline constexpr const char* kResetPath = "/reset";             // closes in the middle of the body
inline constexpr const char* kSlowPath = "/slow";               // answers after ?ms=N

inline constexpr std::size_t kLargeBodyBytes = 50 * 1024 * 1024;
inline constexpr std::size_t kResetDeclaredBytes = 10000;
inline constexpr std::size_t kResetSentBytes = 4096;
inline constexpr std::chrono::milliseconds kMaxSlowLatency{10000};

// The answers that exercise a client's error handling.
void AddFaultRoutes(Server& server);

}  // namespace market
