#include "app/list/list_file_actions.h"

#include <fstream>
#include <string>

#include "app/list/item_list.h"
#include "app/list/item_list_snapshot.h"
#include "app/list/list_file.h"
#include "app/messages.h"
#include "app/ports/prompts.h"
#include "common/encoding.h"
#include "common/save_file.h"
#include "common/ui_thread.h"

namespace app {
namespace {

constexpr const char* kListFileExtension = ".txt";

}  // namespace

bool ExportList(common::UiThread& ui_thread, const ItemList& item_list, Prompts& prompts) {
  return ui_thread.Call([&] {
    if (item_list.RowCount() == 0) return false;
    const auto path = prompts.AskSaveFile(
        {.filter = messages::ListFileFilter(), .default_extension = kListFileExtension});
    if (!path) return false;
    const auto text = FormatListFile(SnapshotRows(ui_thread, item_list));
    if (const auto failure = common::SaveFile(common::PathFromText(*path), text)) {
      prompts.ShowMessage(messages::ListNotExported(*path, common::Utf8ToGbk(*failure)),
                          messages::HintTitle());
      return false;
    }
    prompts.ShowMessage(messages::ListExported(), DefaultMessageTitle());
    return true;
  });
}

ListExportChoice OfferListExport(common::UiThread& ui_thread, const ItemList& item_list,
                                 Prompts& prompts) {
  return ui_thread.Call([&] {
    const int rows = item_list.RowCount();
    if (rows == 0) return ListExportChoice::kGoOn;
    switch (prompts.AskQuestion(messages::ListExportOffer(rows), messages::HintTitle())) {
      case QuestionAnswer::kYes:
        return ExportList(ui_thread, item_list, prompts) ? ListExportChoice::kGoOn
                                                         : ListExportChoice::kStay;
      case QuestionAnswer::kNo:
        return ListExportChoice::kGoOn;
      case QuestionAnswer::kCancel:
        break;
    }
    return ListExportChoice::kStay;
  });
}

void ImportList(common::UiThread& ui_thread, ItemList& item_list, Prompts& prompts) {
  ui_thread.Invoke([&] {
    const auto path = prompts.AskOpenFile(
        {.filter = messages::ListFileFilter(), .default_extension = kListFileExtension});
    if (!path) return;
    const auto failed = [&] {
      prompts.ShowMessage(messages::ListNotImported(*path), messages::HintTitle());
    };
    std::ifstream stream(common::PathFromText(*path), std::ios::binary);
    // A folder opens but fails its first read: peek, so it counts as unopened
    // and the list stays.
    if (!stream || (stream.peek(), stream.bad())) return failed();
    item_list.ClearList();
    // Each append writes the count, so the label ends on the final count.
    if (!ReadListRows(stream, [&](ItemListRow&& row) { item_list.AppendRow(row); })) {
      return failed();
    }
    prompts.ShowMessage(messages::ListImported(), messages::ReminderTitle());
  });
}

}  // namespace app
