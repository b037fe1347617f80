#include <csignal>
#include <cstdint>
#include <iostream>

#include <CLI/CLI.hpp>

#include "market/fault_routes.h"
#include "market/item_service.h"
#include "market/pages.h"
#include "market/server.h"

int main(int argc, char** argv) {
  CLI::App app("itempack sample marketplace on 127.0.0.1");
  std::uint16_t port = 0;
  app.add_option("--port", port, "port to listen on (0: any free port)");
  CLI11_PARSE(app, argc, argv);

  // Block the stop signals before any thread starts, so every thread inherits the
  // mask and the main thread alone receives them in sigwait.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  market::Server server;
  market::AddPageRoutes(server);
  market::AddFaultRoutes(server);
  market::AddItemServiceRoutes(server);
  if (!server.Start(port)) {
    std::cerr << "itempack-market: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << "listening on " << server.BaseUrl() << std::endl;

  int received = 0;
  sigwait(&stop_signals, &received);
  server.Stop();
  return 0;
}
