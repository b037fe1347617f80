// The "采集" page's log and item list fed from five threads at once, each line
// and row through the window thread's Invoke, as scans and runs feed them; and
// how long a press of "添加到列表" holds the window against a host that never
// answers.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include "app/ports/headless_prompts.h"
#include "app/ports/headless_shell.h"
#include "app/settings/data_directory.h"
#include "common/encoding.h"
#include "gui/collect_page.h"
#include "gui/main_window.h"
#include "gui/qt_controls.h"
#include "gui/qt_item_list_control.h"
#include "gui/qt_ui_thread.h"
#include "market/server.h"
#include "market/shop_pages.h"

using namespace common::literals;

namespace {

constexpr int kThreads = 5;

// The page on screen with the ports over its log and list.
struct Page {
  Page() {
    widget.resize(900, 600);
    widget.show();
  }

  gui::CollectPage widget;
  gui::QtUiThread ui_thread{widget};
  gui::QtLogControl log{widget.OperationLog()};
  gui::QtItemListControl list{widget.ItemList()};
};

std::string LogLine(int thread, int line) {
  return "2026-12-13 17:00:00 正在采集第"_gbk + std::to_string(line) + "个宝贝 线程"_gbk +
         std::to_string(thread) + "\r\n";
}

void AppendRow(gui::QtItemListControl& list, int thread, int row) {
  const int index = list.AppendRow();
  list.SetCell(index, 0, "韩版宽松针织开衫 线程"_gbk + std::to_string(thread));
  list.SetCell(index, 1, "128.00");
  list.SetCell(index, 2, "http://127.0.0.1/item.htm?id=" + std::to_string(row));
  list.SetCell(index, 3, std::to_string(row));
}

// Runs the work on kThreads threads while the window thread runs its event
// loop; returns when every thread is done.
template <typename Work>
void OnFiveThreads(Page& page, Work work) {
  QEventLoop loop;
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      work(thread);
      if (running.fetch_sub(1) == 1) {
        QMetaObject::invokeMethod(
            &page.widget, [&loop] { loop.quit(); }, Qt::QueuedConnection);
      }
    });
  }
  loop.exec();
  for (auto& thread : threads) thread.join();
}

void BM_LogLinesFromFiveThreads(benchmark::State& state) {
  const int per_thread = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Page page;
    OnFiveThreads(page, [&](int thread) {
      for (int line = 0; line < per_thread; ++line) {
        const std::string text = LogLine(thread, line);
        page.ui_thread.Invoke([&] { page.log.AppendText(text); });
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * kThreads * per_thread);
}
BENCHMARK(BM_LogLinesFromFiveThreads)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListRowsFromFiveThreads(benchmark::State& state) {
  const int per_thread = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Page page;
    OnFiveThreads(page, [&](int thread) {
      for (int row = 0; row < per_thread; ++row) {
        page.ui_thread.Invoke([&] { AppendRow(page.list, thread, row); });
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * kThreads * per_thread);
}
BENCHMARK(BM_ListRowsFromFiveThreads)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 log lines and 1,000 rows at once; a 10 ms timer on the window thread
// shows how long the window went without a turn of its event loop.
void BM_LargeLoadKeepsTheWindowResponsive(benchmark::State& state) {
  constexpr int kLines = 100'000;
  constexpr int kRows = 1'000;
  double max_gap_ms = 0;
  double append_s = 0;
  for (auto _ : state) {
    Page page;
    QElapsedTimer since_tick;
    qint64 longest_gap = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_gap = std::max(longest_gap, since_tick.restart()); });
    const auto started = std::chrono::steady_clock::now();
    since_tick.start();
    ticker.start();
    OnFiveThreads(page, [&](int thread) {
      for (int line = thread; line < kLines; line += kThreads) {
        const std::string text = LogLine(thread, line);
        page.ui_thread.Invoke([&] { page.log.AppendText(text); });
        if ((line / kThreads) % (kLines / kRows) == 0) {
          page.ui_thread.Invoke([&] { AppendRow(page.list, thread, line); });
        }
      }
    });
    ticker.stop();
    append_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    max_gap_ms = static_cast<double>(std::max(longest_gap, since_tick.elapsed()));
    if (page.list.RowCount() != kRows) state.SkipWithError("rows lost");
  }
  state.counters["max_tick_gap_ms"] = max_gap_ms;
  state.counters["append_s"] = append_s;
  state.counters["lines_per_s"] = kLines / append_s;
}
BENCHMARK(BM_LargeLoadKeepsTheWindowResponsive)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The main window over a data directory of its own, removed at the end.
class Window {
 public:
  Window() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "itempack-gui-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) home_ = pattern;
    window_ = std::make_unique<gui::MainWindow>(gui::MainWindowSetup{
        .files = app::DataFilesIn(home_),
        .endpoints = {},
        .credentials = {},
        .prompts = prompts_,
        .shell = shell_,
        .desktop_folder = [this] { return home_; },
        .exit = [](int) {},
    });
    window_->show();
  }
  ~Window() {
    window_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  gui::MainWindow& Main() const { return *window_; }

  QPushButton& Button(const char* name) const {
    return *window_->findChild<QPushButton*>(QString::fromUtf8(name));
  }

 private:
  std::filesystem::path home_;
  app::HeadlessPrompts prompts_;
  app::HeadlessShell shell_;
  std::unique_ptr<gui::MainWindow> window_;
};

// Runs the window's event loop until `done` holds, checked on each tick of a
// 10 ms timer; gives the longest time the window thread went without a tick.
template <typename Done>
qint64 LongestGapUntil(Done done) {
  QEventLoop loop;
  QElapsedTimer since_tick;
  qint64 longest_gap = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest_gap = std::max(longest_gap, since_tick.restart());
    if (done()) loop.quit();
  });
  since_tick.start();
  ticker.start();
  loop.exec();
  return longest_gap;
}

// A press of "添加到列表" (single item: 0, shop: 1) against a host that accepts
// and never answers, the wait on it, and "取消": the longest the click handler
// ran and the longest the window thread went without a turn of its loop.
void BM_AddToListAgainstAStalledHost(benchmark::State& state) {
  constexpr qint64 kWaitOnHostMs = 500;
  const bool shop = state.range(0) == 1;
  market::Server stalled;
  for (const char* path : {"/item.htm", market::kShopSearchPath}) {
    stalled.Route(path, [](const market::Request&) {
      market::Response response;
      response.stall = true;
      return response;
    });
  }
  if (!stalled.Start()) {
    state.SkipWithError("the market did not start");
    return;
  }
  Window window;
  window.Main().OpenModePage(shop ? 4 : 2);
  window.Main()
      .findChild<QLineEdit*>(QString::fromUtf8("编辑框1"))
      ->setText(QString::fromStdString(stalled.BaseUrl() + (shop ? "/" : "/item.htm?id=1")));
  qint64 longest_click_ns = 0;
  qint64 longest_gap = 0;
  std::size_t requests = 0;
  for (auto _ : state) {
    QElapsedTimer click;
    click.start();
    window.Button("添加到列表").click();
    longest_click_ns = std::max(longest_click_ns, click.nsecsElapsed());
    ++requests;
    QElapsedTimer waiting;  // since the request came
    waiting.start();
    longest_gap = std::max(longest_gap, LongestGapUntil([&] {
                             if (stalled.Recorded().size() < requests) waiting.restart();
                             return waiting.elapsed() >= kWaitOnHostMs;
                           }));
    window.Button("取消").click();
    longest_gap = std::max(
        longest_gap, LongestGapUntil([&] { return window.Button("添加到列表").isEnabled(); }));
  }
  state.counters["click_ms"] = static_cast<double>(longest_click_ns) / 1e6;
  state.counters["max_tick_gap_ms"] = static_cast<double>(longest_gap);
}
BENCHMARK(BM_AddToListAgainstAStalledHost)
    ->ArgName("shop")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// Widgets need an application object; without a display they draw offscreen.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
