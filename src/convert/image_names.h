#pragma once

#include <string>
#include <string_view>

namespace convert {

// The folder of an item's description images, named after its cleaned title
// without "/", "\", ".", "%", " ", ":" and tabs. The title is outside input,
// so the name is also kept to one safe component inside the image folder: NUL,
// the other control characters and the characters Windows forbids in names
// (<>"|?*) go as well, and a title with nothing left names the folder
// "无标题". Double-byte characters are kept whole, whatever their second byte.
// A long title is cut, between characters, to a name the file system takes
// (255 bytes in any encoding), so its description images still get a folder.
std::string DescImageFolder(std::string_view title);

// Folder and name joined by the platform's separator, as GBK text.
std::string JoinPathText(std::string_view folder, std::string_view name);

// The file URL of a local path: "file:///" and the path, with exactly three
// slashes also for a path that starts with one.
std::string FileUrl(std::string_view path);

}  // namespace convert
