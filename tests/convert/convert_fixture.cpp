/*
 * Defines the convert fixture's helpers. Construction installs a clock that always reports one
 * fixed moment, and destruction removes it. The setters and the log reader run their work on the
 * fixture's window thread. Answer wraps item elements in an item service reply and parses it.
 */
#include "convert_fixture.h"

#include <memory>

#include "app/ports/text_control.h"
#include "common/clock.h"
#include "common/encoding.h"

using namespace common::literals;

namespace convert {
namespace {

class FixedClock final : public common::Clock {
 public:
  // The moment that Stamp spells out in GBK.
  common::LocalDateTime Now() const override { return {2015, 4, 11, 2, 42, 47, 0}; }
};

}  // namespace

ConvertTest::ConvertTest() { common::Clock::Install(std::make_shared<FixedClock>()); }

ConvertTest::~ConvertTest() { common::Clock::Install(nullptr); }

void ConvertTest::CheckRadio(app::OptionRadioButton button) {
  // Invoke waits until the window thread has run the change, so the next read sees it.
  ui_thread_.Invoke([&] { controls_.options.CheckRadio(button); });
}

void ConvertTest::SetBox(app::OptionCheckBox box, bool checked) {
  ui_thread_.Invoke([&] { controls_.options.SetBoxChecked(box, checked); });
}

void ConvertTest::SetReplacementLink(std::string_view gbk) {
  ui_thread_.Invoke([&] { controls_.replacement_link_box.SetText(gbk); });
}

std::string ConvertTest::LogText() {
  return ui_thread_.Call([this] { return log_control_.Text(); });
}

// The fixed clock's moment in the log's own format.
std::string Stamp() { return "2015年4月11日2时42分47秒"_gbk; }

parse::XmlDocument Answer(std::string_view item_elements) {
  std::string answer = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><item_get_response><item>";
  answer += item_elements;
  answer += "</item></item_get_response><!--top011023105124.center.na61-->";
  parse::XmlDocument document;
  // A reply that fails to parse is reported with its whole text.
  EXPECT_TRUE(document.Load(answer)) << answer;
  return document;
}

}  // namespace convert
