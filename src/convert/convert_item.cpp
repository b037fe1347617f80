#include "convert/convert_item.h"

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
#include "convert/main_images.h"
#include "convert/messages.h"
#include "convert/package_row.h"
#include "convert/package_rows.h"
#include "convert/price_rule.h"
#include "convert/run_gate.h"
#include "convert/sales_attributes.h"
#include "convert/text_cleanup.h"
#include "convert/title_rule.h"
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

// Asks for the item with the pair under the cursor and loads the answer; keeps
// why the request failed in `failure`. False when the run was stopped before
// or during the request.
bool RequestItem(WorkerContext& context, const std::string& item_id,
                 const ConvertEnvironment& environment, net::FetchFailure& failure) {
  if (!environment.gate.Pass()) return false;
  // Without a pair nothing can be asked: the empty answer fails the item.
  if (environment.credentials.empty()) {
    context.document.Load({});
    failure = {};
    return true;
  }
  const app::Credential& pair =
      environment.credentials[static_cast<std::size_t>(context.credential_cursor - 1)];
  net::FetchResult answer = net::ItemApiResult(item_id, pair.key, pair.secret, environment.hosts,
                                               environment.gate.StopToken());
  if (environment.gate.StopRequested()) return false;
  context.document.Load(answer.body);
  failure = std::move(answer.failure);
  return true;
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
  if (!RequestItem(context, item_id, environment, request_failure)) return Abandoned();
  // The first retry takes the pair after the one that failed; after one retry
  // per pair the item goes on with the answer it has.
  for (int tries = 1; IsErrorAnswer(context.document); ++tries) {
    AdvanceCursor(context, pairs);
    if (!RequestItem(context, item_id, environment, request_failure)) return Abandoned();
    log.AppendLogLine(messages::ItemRetrying(position));
    if (tries >= pairs) {
      context.credential_cursor = 0;
      if (IsErrorAnswer(context.document)) log.AppendLogLine(messages::ItemGaveUp(position));
      break;
    }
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
