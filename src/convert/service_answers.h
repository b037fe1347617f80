#pragma once

#include <chrono>
#include <optional>

namespace parse {
class XmlDocument;
}

namespace convert {

// The longest a key rests on one ban, whatever the answer says: a ban of
// hours would otherwise hold the run that long.
inline constexpr std::chrono::seconds kMaxKeyRest{300};
// The rest of a ban that gives no number of seconds. The platform's call
// limits mostly count calls within a second, so a second is usually enough; a
// longer ban answers again and the item's tries stay bounded.
inline constexpr std::chrono::seconds kUnreadKeyRest{1};

// How long the key that got this answer rests: for the open platform's call
// limit (code 7 "App Call Limited"), the N its msg or sub_msg gives as "...
// will last for N more seconds", from 1 s to kMaxKeyRest, else kUnreadKeyRest.
// Nothing for any other answer.
std::optional<std::chrono::seconds> KeyRestOf(const parse::XmlDocument& answer);

// Whether the answer says the service does not offer taobao.item.get to the
// key: code 22 "Invalid method", or code 11 with a sub_code that starts
// "isv.permission" (the key's API package lacks the call).
bool SaysItemGetNotOffered(const parse::XmlDocument& answer);

}  // namespace convert
