#pragma once

#include "collect/collect_rules.h"
#include "collect/market_hosts.h"

namespace common {
class UiThread;
}

namespace app {
class AddressBox;
class ItemList;
class OperationLog;
}  // namespace app

namespace collect {

class ScanJob;
class Scanner;

// What collection works with: the main window's parts, the hosts, the shared
// scan job, the owner of the scanning threads and the rules of this collect. Everything referred to
// must outlive the scanner's threads (destroy the scanner first).
struct CollectContext {
  common::UiThread& ui_thread;
  app::AddressBox& address_box;
  app::ItemList& item_list;
  app::OperationLog& log;
  MarketHosts hosts;
  ScanJob& job;
  Scanner& scanner;
  // A default, so that a context without rules needs no initializer for it.
  CollectRules rules = {};
};

}  // namespace collect
