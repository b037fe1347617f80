#pragma once

#include <string>
#include <string_view>

#include "app/collection_mode.h"

namespace common {
class UiThread;
}

namespace app {

class TextControl;

// The address box ("编辑框1") with its prompts, and the collection mode the
// prompts follow. Callable from any thread; each operation is one step on the
// window thread.
class AddressBox {
 public:
  AddressBox(common::UiThread& ui_thread, TextControl& box);

  std::string Text() const;
  void SetText(std::string_view text);

  CollectionMode Mode() const;
  // From the toolbar's collection pages: a different mode writes its prompt;
  // choosing the current mode again leaves the text alone.
  void ChangeMode(CollectionMode mode);

  // The left mouse button went down in the box: a prompt makes way for typing.
  void OnMousePress();
  // The box lost the input focus: an empty box shows the mode's prompt again.
  // A text of spaces is not empty.
  void OnFocusLost();

 private:
  common::UiThread& ui_thread_;
  TextControl& box_;
  CollectionMode mode_ = CollectionMode::kNone;  // window thread only
};

}  // namespace app
