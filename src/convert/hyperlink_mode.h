#pragma once

#include <string>

namespace app {
class OperationLog;
}

namespace convert {

struct HyperlinkChoice;

// Rewrites the hyperlinks in the package rows (held with placeholders) as the
// "去除超链选项" radio buttons and "编辑框4" show now: kept, anchor tags
// removed, or every link target replaced by the box's text, taken literally.
// Logs the start and the end of the work when there is any.
//
// Patterns apply within one field at a time, so a tag left open in one field
// cannot take the separators, or the next rows, with it. When the pattern
// engine gives up on a field (too complex, out of memory), that row is kept
// as it was; no row is ever lost.
void ApplyHyperlinkMode(std::string& rows, const HyperlinkChoice& choice, app::OperationLog& log);

}  // namespace convert
