#include "app/list/spreadsheet_view.h"

#include <array>
#include <cstddef>
#include <string>
#include <system_error>

#include <xlsxwriter.h>

#include "app/list/item_list.h"
#include "app/list/item_list_snapshot.h"
#include "app/messages.h"
#include "app/ports/prompts.h"
#include "app/ports/shell.h"
#include "common/encoding.h"
#include "common/ui_thread.h"

namespace app {
namespace {

constexpr std::array<int, 3> kShownColumns = {kNameColumn, kPriceColumn, kAddressColumn};
// Workbook texts are UTF-8, as is this source.
constexpr std::array<const char*, 3> kHeaders = {"宝贝名称", "宝贝价格", "宝贝地址"};

}  // namespace

bool WriteListWorkbook(const std::filesystem::path& file, const std::vector<ItemListRow>& rows) {
  lxw_workbook* workbook = workbook_new(file.string().c_str());
  if (workbook == nullptr) return false;
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  lxw_format* text_format = workbook_add_format(workbook);
  bool written = sheet != nullptr && text_format != nullptr;
  if (written) {
    format_set_num_format(text_format, "@");
    for (lxw_col_t column = 0; column < kHeaders.size(); ++column) {
      written = written && worksheet_write_string(sheet, 0, column, kHeaders[column],
                                                  text_format) == LXW_NO_ERROR;
    }
    for (std::size_t row = 0; row < rows.size() && written; ++row) {
      for (lxw_col_t column = 0; column < kShownColumns.size(); ++column) {
        const auto text = common::GbkToUtf8(rows[row][kShownColumns[column]]);
        written = written && worksheet_write_string(sheet, static_cast<lxw_row_t>(row + 1), column,
                                                    text.c_str(), text_format) == LXW_NO_ERROR;
      }
    }
  }
  // Closing frees the workbook whatever went before, and is the only write.
  const bool closed = workbook_close(workbook) == LXW_NO_ERROR;
  if (!written && closed) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return written && closed;
}

std::filesystem::path SpreadsheetViewFile(const std::filesystem::path& data_directory) {
  return data_directory / "temp.xlsx";
}

void OpenSpreadsheetView(common::UiThread& ui_thread, const ItemList& item_list, Prompts& prompts,
                         Shell& shell, const std::filesystem::path& data_directory) {
  const auto file = SpreadsheetViewFile(data_directory);
  const bool written = WriteListWorkbook(file, SnapshotRows(ui_thread, item_list));
  ui_thread.Invoke([&] {
    if (written) {
      shell.OpenFile(file);
    } else {
      prompts.ShowMessage(messages::WorkbookNotWritten(common::TextFromPath(file)),
                          messages::HintTitle());
    }
  });
}

}  // namespace app
