#include "convert/convert_item.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "app/list/item_list.h"
#include "app/list/item_list_row.h"
#include "app/operation_log.h"
#include "common/ui_thread.h"
#include "convert/description_images.h"
#include "convert/image_job.h"
#include "convert/item_fields.h"
#include "convert/item_record.h"
#include "convert/key_rests.h"
#include "convert/main_images.h"
#include "convert/messages.h"
#include "convert/package_row.h"
#include "convert/package_rows.h"
#include "convert/price_rule.h"
#include "convert/run_gate.h"
#include "convert/sales_attributes.h"
#include "convert/service_answers.h"
#include "convert/text_cleanup.h"
#include "convert/title_rule.h"
#include "convert/unoffered_hosts.h"
#include "convert/worker_context.h"
#include "parse/xml_document.h"

namespace convert {
namespace {

void AdvanceCursor(WorkerContext& context, int pairs) {
  if (context.credential_cursor >= pairs) context.credential_cursor = 0;
  ++context.credential_cursor;
}

// An error answer of the item service carries a "msg" under its root.
bool IsErrorAnswer(const parse::XmlDocument& document) {
  return !document.TextAt("@1/msg").empty();
}

// Moves the cursor to the first pair from it on whose key does not rest,
// waiting for the first to wake when all do. False when the run was stopped.
bool TakeAwakeKey(WorkerContext& context, const ConvertEnvironment& environment) {
  const std::optional<std::size_t> awake = environment.key_rests.AwaitAwake(
      static_cast<std::size_t>(context.credential_cursor - 1), environment.gate.StopToken());
  if (!awake) return false;
  context.credential_cursor = static_cast<int>(*awake) + 1;
  return true;
}

const app::Credential& PairUnderCursor(const WorkerContext& context,
                                       const ConvertEnvironment& environment) {
  return environment.credentials[static_cast<std::size_t>(context.credential_cursor - 1)];
}

// Asks for the item with the first pair from the cursor on whose key does not
// rest and loads the answer; keeps why the request failed in `failure`. False
// when the run was stopped before or during the request.
bool RequestItem(WorkerContext& context, const std::string& item_id,
                 const ConvertEnvironment& environment, net::FetchFailure& failure) {
  if (!environment.credentials.empty() && !TakeAwakeKey(context, environment)) return false;
  if (!environment.gate.Pass()) return false;
  // Without a pair nothing can be asked: the empty answer fails the item.
  if (environment.credentials.empty()) {
    context.document.Load({});
    failure = {};
    return true;
  }
  const app::Credential& pair = PairUnderCursor(context, environment);
  net::FetchResult answer = net::ItemApiResult(item_id, pair.key, pair.secret, environment.hosts,
                                               environment.gate.StopToken());
  if (environment.gate.StopRequested()) return false;
  context.document.Load(answer.body);
  failure = std::move(answer.failure);
  return true;
}

// The key under the cursor was banned: it rests, said the first time in the run.
void RestKey(const WorkerContext& context, const ConvertEnvironment& environment,
             app::OperationLog& log, std::chrono::seconds rest) {
  const auto index = static_cast<std::size_t>(context.credential_cursor - 1);
  if (environment.key_rests.Rest(index, rest)) {
    log.AppendLogLine(
        messages::KeyResting(PairUnderCursor(context, environment).key, rest.count()));
  }
}

// Said once in the run for each host that does not offer the call.
void NoteNotOffered(const WorkerContext& context, const ConvertEnvironment& environment,
                    app::OperationLog& log) {
  if (!SaysItemGetNotOffered(context.document)) return;
  const std::string& host =
      net::ItemServiceHostOf(PairUnderCursor(context, environment).key, environment.hosts);
  if (environment.unoffered_hosts.Add(host)) {
    log.AppendLogLine(messages::ItemGetNotOfferedLine(host));
  }
}

// Asks for the item until an answer that is no error answer, retrying an
// error answer once per pair, and a ban with the next key that does not rest
// (no retry) until the item was banned kBanRoundsPerItem times per pair. The
// last answer is in the context's document. False when the run was stopped.
bool AskForItem(WorkerContext& context, const std::string& item_id,
                const ConvertEnvironment& environment, app::OperationLog& log,
                const messages::ItemPosition& position, net::FetchFailure& request_failure) {
  const int pairs = static_cast<int>(environment.credentials.size());
  int retries = 0;
  int bans = 0;
  bool retrying = false;
  for (;;) {
    if (!RequestItem(context, item_id, environment, request_failure)) return false;
    if (retrying) log.AppendLogLine(messages::ItemRetrying(position));
    if (const std::optional<std::chrono::seconds> rest = KeyRestOf(context.document)) {
      RestKey(context, environment, log, *rest);
      if (++bans >= kBanRoundsPerItem * pairs) {
        log.AppendLogLine(messages::ItemGaveUp(position));
        return true;
      }
      AdvanceCursor(context, pairs);
      retrying = false;
      continue;
    }
    // After one retry per pair the next item starts again with the first pair.
    if (!IsErrorAnswer(context.document)) {
      if (retries >= pairs) context.credential_cursor = 0;
      return true;
    }
    NoteNotOffered(context, environment, log);
    if (retries >= pairs) {
      context.credential_cursor = 0;
      log.AppendLogLine(messages::ItemGaveUp(position));
      return true;
    }
    // The retry takes the pair after the one that failed.
    ++retries;
    AdvanceCursor(context, pairs);
    retrying = true;
  }
}

// Why an item without a title failed: what its answer says, or why no answer
// came. An error status with a readable error answer says more as the answer.
ItemFailure WhyNoRow(const parse::XmlDocument& answer, const net::FetchFailure& request_failure) {
  if (std::optional<ItemFailure> failure = AnswerFailure(answer)) return std::move(*failure);
  if (request_failure.kind != net::FetchFailureKind::kNone) return NetworkFailure(request_failure);
  return NoTitleFailure();
}

ItemResult Abandoned() {
  return {.outcome = ItemOutcome::kAbandoned, .failure = StoppedFailure(), .row = {}, .images = {}};
}

ItemResult Failed(ItemFailure failure) {
  return {.outcome = ItemOutcome::kFailed, .failure = std::move(failure), .row = {}, .images = {}};
}

}  // namespace

ItemResult ConvertItem(WorkerContext& context, int row_number,
                       const ConvertEnvironment& environment) {
  const int pairs = static_cast<int>(environment.credentials.size());
  AdvanceCursor(context, pairs);
  context.last_row_number = row_number;
  const int row = environment.list_rows.empty()
                      ? row_number - 1
                      : environment.list_rows[static_cast<std::size_t>(row_number - 1)];
  app::OperationLog log(environment.ui_thread, environment.log_control);
  const messages::ItemPosition position{
      .worker = context.worker_number, .row = row_number, .total = environment.total_items};
  const std::string item_id = environment.item_list.CellText(row, app::kIdColumn);
  log.AppendLogLine(
      messages::ItemStarted(position, environment.item_list.CellText(row, app::kNameColumn)));

  net::FetchFailure request_failure;
  if (!AskForItem(context, item_id, environment, log, position, request_failure)) {
    return Abandoned();
  }

  log.AppendLogLine(messages::BasicInfoStarted(position));
  const app::Settings& settings = environment.settings;
  const app::ListingRules& rules = settings.listing_rules;
  ItemRecord record = ReadItemFields(context.document, item_id, environment.options);
  record.title = CleanTitle(record.title);
  // Before anything takes the title: the image names and the row see one title.
  if (rules.title) record.title = ApplyTitleRule(*rules.title, record.title);
  ReadSalesAttributes(context.document, environment.options, record);
  if (rules.price) {
    std::optional<std::string> price = ApplyPriceRule(*rules.price, record.price);
    std::optional<std::string> sku_props = ApplyPriceRuleToSkus(*rules.price, record.sku_props);
    // A price of 0.00 or less is refused by the marketplace: the item fails
    // here, before its images cost anything, and stays in the list.
    if (!price || !sku_props) {
      log.AppendLogLine(messages::ItemPriceNotPositive(position));
      return Failed(PriceNotPositiveFailure());
    }
    record.price = std::move(*price);
    record.sku_props = std::move(*sku_props);
  }
  record.subtitle = ReadSellingPoint(context.document);
  log.AppendLogLine(messages::BasicInfoRead(position));
  log.AppendLogLine(messages::DescriptionStarted(position));
  ReadDescriptions(context.document, record);
  log.AppendLogLine(messages::DescriptionRead(position));

  std::string image_write_failure;
  std::string image_fetch_failure;
  std::vector<ImageFile> images;
  const ImageJob job{.log = log,
                     .gate = environment.gate,
                     .image_folder = environment.image_folder,
                     .title = record.title,
                     .num_id = record.num_id,
                     .row_number = row_number,
                     .total_items = environment.total_items,
                     .worker_number = context.worker_number,
                     .write_failure = &image_write_failure,
                     .fetch_failure = &image_fetch_failure,
                     .written = &images};
  DescriptionTexts texts =
      DownloadDescriptionImages({std::move(record.description), std::move(record.wireless_desc)},
                                settings, context.pattern, job);
  record.description = std::move(texts.description);
  record.wireless_desc = std::move(texts.wireless_desc);
  const ImageSize image_size = ImageSizeOf(settings.listing_rules);
  record.picture = DownloadMainImages(context.document, job, settings.package_format, image_size);
  record.picture +=
      DownloadSalesAttributeImages(context.document, job, environment.options, image_size);
  if (environment.gate.StopRequested()) return Abandoned();
  if (!image_write_failure.empty()) {
    log.AppendLogLine(messages::ItemImageNotWritten(position, image_write_failure));
    return Failed(ImageNotWrittenFailure(image_write_failure));
  }
  // The row would name an image file that is not there.
  if (!image_fetch_failure.empty()) {
    log.AppendLogLine(messages::ItemImageNotFetched(position, image_fetch_failure));
    return Failed(ImageNotFetchedFailure(image_fetch_failure));
  }

  if (record.title.empty()) {
    log.AppendLogLine(messages::ItemDone(position));
    return Failed(WhyNoRow(context.document, request_failure));
  }
  const app::PackageFormat package_format = settings.package_format;
  std::string package_row = BuildPackageRow(record, package_format, environment.mall_host);
  if (!environment.rows.AppendRow(package_row, row_number)) return Abandoned();
  environment.item_list.SelectRow(row);
  log.AppendLogLine(messages::ItemDone(position));
  return {.outcome = ItemOutcome::kSucceeded,
          .failure = {},
          .row = std::move(package_row),
          .images = std::move(images)};
}

}  // namespace convert
