#pragma once

#include <cstdint>
#include <filesystem>

namespace net {

// How both engines reach servers: settings for the whole process, and what a
// thread's transfers cost in connections.

// https answers are verified (the certificate chain and the host name) against
// the system's certificate store, or, when `ca_file` is not empty, against that
// PEM file alone. Applies to the transfers that start after the call.
void ConfigureCaFile(const std::filesystem::path& ca_file);

// The connections the calling thread's transfers have opened so far, each a
// connect and, over https, a handshake. Each thread keeps the connections it
// opened for its own later transfers, so a thread that fetches from one host
// again and again opens about one.
std::int64_t ConnectionsOpenedOnThisThread();

}  // namespace net
