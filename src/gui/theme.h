#pragma once

namespace gui {

// The application's look: the Fusion style in a calm blue-green palette.
void ApplyTheme();

}  // namespace gui
