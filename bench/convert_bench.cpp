/*
 * Measures the conversion stage on the market's catalog items: each item's answer is parsed into
 * an XML document, read into an item record and built into a package row, and large row text goes
 * through the hyperlink step and the package file writer. The Window struct holds the option
 * controls and a log on a headless window thread of their own. Options are changed only through
 * that thread's Invoke and are read once into RowOptions before any timed loop. CatalogDocuments
 * and Convert build every input outside the timers, so only the step under test is measured.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/operation_log.h"
#include "app/ports/headless_controls.h"
#include "app/ports/option_controls.h"
#include "common/encoding.h"
#include "common/headless_ui_thread.h"
#include "convert/hyperlink_mode.h"
#include "convert/item_fields.h"
#include "convert/item_record.h"
#include "convert/live_options.h"
#include "convert/package_file.h"
#include "convert/package_row.h"
#include "convert/sales_attributes.h"
#include "convert/text_cleanup.h"
#include "market/item_answer.h"
#include "market/item_catalog.h"
#include "parse/xml_document.h"

namespace {

// The same mall host goes into every package row that the benchmarks build.
constexpr std::string_view kMallHost = "detail.tmall.com";

// The option controls and the log as a run sees them: on a window thread of
// their own, read once as a run starts.
struct Window {
  // Members are initialised in declaration order, so the window thread exists before the log and
  // the options that take it, and it is destroyed after them.
  common::HeadlessUiThread ui_thread;
  app::HeadlessSettingsControls controls;
  app::HeadlessLogControl log_control;
  app::OperationLog log{ui_thread, log_control};
  // Reads the option controls; Read() takes a snapshot of their state as RowOptions.
  convert::LiveOptions options{ui_thread, controls.Controls()};

  // The controls belong to the window thread, so the radio button is checked through Invoke rather
  // than from the benchmark thread.
  void Check(app::OptionRadioButton button) {
    ui_thread.Invoke([&] { controls.options.CheckRadio(button); });
  }
};

// Documents come in ItemCatalog order, so documents[k] is the answer for catalog[k]; the callers
// pair them by that index.
std::vector<parse::XmlDocument> CatalogDocuments() {
  std::vector<parse::XmlDocument> documents;
  for (const market::CatalogItem& item : market::ItemCatalog()) {
    documents.emplace_back().Load(market::ItemAnswer(item, "http://127.0.0.1:8080"));
  }
  return documents;
}

convert::ItemRecord Convert(const parse::XmlDocument& document, const std::string& id,
                            const convert::RowOptions& options) {
  // The title is cleaned only after the fields are read; the later readers then fill the rest of
  // the same record in place.
  convert::ItemRecord record = convert::ReadItemFields(document, id, options);
  record.title = convert::CleanTitle(record.title);
  convert::ReadSalesAttributes(document, options, record);
  record.subtitle = convert::ReadSellingPoint(document);
  convert::ReadDescriptions(document, record);
  return record;
}

// Record, clean-ups and package row of every catalog item; answers loaded.
void BM_ConvertCatalogItem(benchmark::State& state) {
  Window window;
  // The format radio is checked before options.Read() so that the snapshot includes it.
  window.Check(app::OptionRadioButton::kFormat5);
  const std::vector<parse::XmlDocument> documents = CatalogDocuments();
  const auto& catalog = market::ItemCatalog();
  const convert::RowOptions options = window.options.Read();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration converts the whole catalog; bytes adds up over all iterations, as
    // SetBytesProcessed expects a total.
    for (std::size_t k = 0; k < documents.size(); ++k) {
      const convert::ItemRecord record = Convert(documents[k], catalog[k].num_iid, options);
      const std::string row = convert::BuildPackageRow(record, app::PackageFormat::k5X, kMallHost);
      bytes += row.size();
      benchmark::DoNotOptimize(row.data());
    }
  }
  // Items are iterations times catalog size; for example, 50 iterations over 20 items gives 1000.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * documents.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ConvertCatalogItem)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Package rows of the catalog items, repeated to about `size` bytes.
std::string CatalogRows(std::size_t size) {
  Window window;
  std::vector<std::string> rows;
  const auto& catalog = market::ItemCatalog();
  const std::vector<parse::XmlDocument> documents = CatalogDocuments();
  for (std::size_t k = 0; k < documents.size(); ++k) {
    rows.push_back(
        convert::BuildPackageRow(Convert(documents[k], catalog[k].num_iid, window.options.Read()),
                                 app::PackageFormat::k5X, kMallHost));
  }
  std::string text;
  // Whole rows are cycled until the text reaches the size, so it can overshoot by up to one row;
  // for example, 3000-byte rows and a 50 MB target give 17,477 rows.
  for (std::size_t k = 0; text.size() < size; ++k) text += rows[k % rows.size()];
  return text;
}

// The hyperlink step over 50 MB of rows; arg 0 removes anchors, 1 replaces targets.
void BM_ApplyHyperlinkMode(benchmark::State& state) {
  Window window;
  // Arg 0 selects anchor removal and any other value selects target replacement.
  window.Check(state.range(0) == 0 ? app::OptionRadioButton::kRemoveLinks
                                   : app::OptionRadioButton::kReplaceLinks);
  // The replacement address is set before Read() so that the hyperlink choice carries it.
  window.ui_thread.Invoke(
      [&] { window.controls.replacement_link_box.SetText("http://shop.example/"); });
  const std::string original = CatalogRows(50 * 1024 * 1024);
  const convert::HyperlinkChoice hyperlink = window.options.Read().hyperlink;
  std::string rows;
  for (auto _ : state) {
    // The hyperlink step works on rows in place, so it is refilled from the original outside the
    // timer and each pass starts from unchanged text.
    state.PauseTiming();
    rows = original;
    state.ResumeTiming();
    convert::ApplyHyperlinkMode(rows, hyperlink, window.log);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}
BENCHMARK(BM_ApplyHyperlinkMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A package of 1000 rows written whole.
void BM_WritePackageFile(benchmark::State& state) {
  Window window;
  std::string rows;
  {
    const auto& catalog = market::ItemCatalog();
    const std::vector<parse::XmlDocument> documents = CatalogDocuments();
    for (int k = 0; k < 1000; ++k) {
      // The 1000 rows cycle through the catalog; for example, with 20 items, row 25 uses item 5.
      const std::size_t item = static_cast<std::size_t>(k) % documents.size();
      rows += convert::BuildPackageRow(
          Convert(documents[item], catalog[item].num_iid, window.options.Read()),
          app::PackageFormat::k5X, kMallHost);
    }
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "itempack-convert-bench.csv";
  // WritePackageFile takes the path as text, converted once outside the loop.
  const std::string path = common::TextFromPath(file);
  for (auto _ : state) {
    if (convert::WritePackageFile(rows, app::PackageFormat::k5X, path, window.log))
      state.SkipWithError("not written");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
  // The temporary package file is removed after the last write.
  std::filesystem::remove(file);
}
BENCHMARK(BM_WritePackageFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
