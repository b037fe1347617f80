#pragma once

namespace common {
class UiThread;
}

namespace app {

class ItemList;
class Prompts;

// The action of "导出列表": asks for a file with the save dialog and writes
// the list into it whole (the list file format). An empty list opens no
// dialog. Success and failure are told in a message box. True when the file
// was written.
bool ExportList(common::UiThread& ui_thread, const ItemList& item_list, Prompts& prompts);

// Whether what was about to empty the list, or end the program, goes on.
enum class ListExportChoice {
  kGoOn,  // the list is empty, was exported, or the user chose not to
  kStay,  // the user cancelled, or the export did not write its file
};

// Before the list's rows are thrown away: with rows in the list, asks whether
// to export them first (ListExportOffer, Yes / No / Cancel). Yes exports as
// "导出列表" does; a cancelled or failed export keeps the user where he was.
ListExportChoice OfferListExport(common::UiThread& ui_thread, const ItemList& item_list,
                                 Prompts& prompts);

// The action of "导入列表": asks for a file with the open dialog and replaces
// the list with the file's rows, skipping lines that are not rows. A file
// that cannot be opened leaves the list as it was; a read that fails halfway
// keeps the rows read so far. Success and failure are told in a message box.
void ImportList(common::UiThread& ui_thread, ItemList& item_list, Prompts& prompts);

}  // namespace app
