#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "market/form_fields.h"
#include "market/gateway_signature.h"
#include "market/item_answer.h"

namespace market {

// The strict gateway's checks of a call's system parameters, in this order, each
// refused with the open platform's error answer for it:
// - timestamp "yyyy-MM-dd HH:mm:ss" in Beijing time (UTC+8), at most ten minutes
//   from `now`: 30 "Missing timestamp" when absent, else 31 "Invalid timestamp";
// - v "2.0": 32 "Missing version" when absent, else 34 "Unsupported version";
// - format "xml" (absent means xml; the market writes no JSON): 23 "Invalid format";
// - sign_method "md5", "hmac" or "hmac-sha256" (absent means md5): 41 "Invalid
//   arguments", sub_code "isv.invalid-parameter:sign_method".
// Empty when all of them pass.
std::optional<ServiceError> SystemParameterError(const std::vector<FormField>& fields,
                                                 std::chrono::system_clock::time_point now);

// The digest the call's sign_method names; md5 when it names none the platform knows.
SignMethod SignMethodOf(const std::vector<FormField>& fields);

// The gateway's timestamp form of a moment, in Beijing time.
std::string BeijingTimestamp(std::chrono::system_clock::time_point time);

}  // namespace market
