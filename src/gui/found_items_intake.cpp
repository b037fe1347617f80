#include "gui/found_items_intake.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/messages.h"
#include "app/ports/prompts.h"
#include "collect/found_items.h"
#include "common/encoding.h"
#include "gui/page_file.h"

using namespace common::literals;

namespace gui {
namespace {

// Adds what `bytes` names; `nothing_found` (GBK) is told when that is nothing.
void AddItemsNamedIn(std::string_view bytes, const collect::CollectContext& context,
                     app::Prompts& prompts, const std::string& nothing_found) {
  const std::vector<collect::FoundItem> items = collect::FindItems(bytes, context.hosts);
  if (items.empty()) {
    prompts.ShowMessage(nothing_found, app::messages::HintTitle());
    return;
  }
  collect::AddFoundItems(context, items);
}

}  // namespace

void PasteItems(const FoundItemsTarget& target, app::Prompts& prompts) {
  if (!target.list_free()) return;
  const std::optional<collect::CollectContext> context = target.collect_context();
  if (!context) return;
  const QByteArray text = QGuiApplication::clipboard()->text().toUtf8();
  AddItemsNamedIn(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                  *context, prompts, "剪贴板中没有找到宝贝链接"_gbk);
}

void ImportItemsFromFile(const FoundItemsTarget& target, app::Prompts& prompts) {
  if (!target.list_free()) return;
  const std::optional<collect::CollectContext> context = target.collect_context();
  if (!context) return;
  const std::optional<std::string> path =
      prompts.AskOpenFile({.filter = "网页(*.htm;*.html;*.mhtml;*.mht)|*.htm;*.html;*.mhtml;*.mht|"
                                     "文本(*.txt;*.json)|*.txt;*.json|所有文件(*)|*"_gbk,
                           .default_extension = {}});
  if (!path) return;
  const PageFile file = ReadPageFile(common::PathFromText(*path));
  if (file.failure) {
    prompts.ShowMessage(*file.failure, app::messages::HintTitle());
    return;
  }
  AddItemsNamedIn(file.bytes, *context, prompts, "文件中没有找到宝贝链接："_gbk + *path);
}

}  // namespace gui
