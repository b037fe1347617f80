#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>

#include <CLI/CLI.hpp>

#include "market/fault_routes.h"
#include "market/image_routes.h"
#include "market/item_pages.h"
#include "market/item_service.h"
#include "market/pages.h"
#include "market/sample_shops.h"
#include "market/server.h"

int main(int argc, char** argv) {
  CLI::App app("itempack sample marketplace on 127.0.0.1");
  std::uint16_t port = 0;
  app.add_option("--port", port, "port to listen on (0: any free port)");
  int shop_pages = 3;
  app.add_option("--shop-pages", shop_pages, "result pages of each sample shop")
      ->check(CLI::NonNegativeNumber);
  int shop_latency_ms = 0;
  app.add_option("--shop-latency", shop_latency_ms, "milliseconds before each result page")
      ->check(CLI::NonNegativeNumber);
  int image_latency_ms = 0;
  app.add_option("--image-latency", image_latency_ms, "milliseconds before each image")
      ->check(CLI::NonNegativeNumber);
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
  market::AddItemPageRoutes(server);
  market::AddImageRoutes(server, std::chrono::milliseconds(image_latency_ms));
  if (!server.Start(port)) {
    std::cerr << "itempack-market: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << "listening on " << server.BaseUrl() << std::endl;
  // Each shop is its own host:port; a line each, after the line scripts parse.
  const auto shops =
      market::StartSampleShops(shop_pages, std::chrono::milliseconds(shop_latency_ms));
  for (const auto& shop : shops) {
    std::cout << shop.label << " " << shop.server->BaseUrl() << "/" << std::endl;
  }

  int received = 0;
  sigwait(&stop_signals, &received);
  server.Stop();
  return 0;
}
