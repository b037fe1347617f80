#pragma once

#include <string>
#include <string_view>

namespace app {

// The append-only log box ("编辑框2"). Window thread only.
class LogControl {
 public:
  virtual ~LogControl() = default;

  // The whole text, "\r\n" line ends included.
  virtual std::string Text() const = 0;
  // Inserts the text unchanged at the end and scrolls it into view.
  virtual void AppendText(std::string_view text) = 0;
};

}  // namespace app
