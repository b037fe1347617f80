#pragma once

#include <memory>
#include <string>

namespace market {

class Server;
class StrictPages;

// Where an item page states its identifier: the four forms item pages use.
enum class IdMarker {
  kScriptDoubleQuoted = 1,  // itemId:"123",
  kScriptSingleQuoted = 2,  // itemId:'123',
  kHiddenField = 3,         // name="item_id" value="123"/>
  kHiddenFieldById = 4,     // id="J_itemId" value='123'/>
};

enum class TitleForm {
  kPlain,   // <title>
  kSpaced,  // <title >
};

// An item page in GBK with a Chinese title ("<name>-淘宝网") and heading,
// stating the identifier in one marker form. The name is an unlisted item's
// title (item_catalog.h), such as kDeniedWordsItemId's, or a sample name.
std::string ItemPage(const std::string& id, IdMarker marker, TitleForm title_form);

// The item page's title text for this identifier (GBK).
std::string ItemPageTitle(const std::string& id);

// kItemPagePath?id=N[&marker=1..4][&title=spaced]: ItemPage of N (marker 1 and
// the plain title by default). A missing or non-numeric id gives a page
// without identifier.
inline constexpr const char* kItemPagePath = "/item.htm";

// With `strict`, item pages follow its rules: 301 from plain http, challenges
// (forced ones as kItemPages names them; never the login wall), and chunked
// when the identifier's last digit is odd.
void AddItemPageRoutes(Server& server, std::shared_ptr<const StrictPages> strict = nullptr);

}  // namespace market
