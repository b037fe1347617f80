/*
 * Gives the default message-box title as GBK text.
 */
#include "app/prompts.h"

#include "common/encoding.h"

using namespace common::literals;

namespace app {

std::string DefaultMessageTitle() { return "信息："_gbk; }

}  // namespace app
