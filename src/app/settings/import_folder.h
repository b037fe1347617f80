#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// 淘宝助理 runs on Windows, itempack here: a seller copies the package folder
// to the import machine. With its folder there known, a run names each local
// description image as it will be found on that machine.
//
// The folder as a run takes it (GBK): a Windows absolute folder, "D:\淘宝数据包"
// or "\\server\share\folder", without blanks around it and without a final
// "\" (a drive's root keeps its one: "D:\"); "" for an empty text, which
// leaves the images named as on this machine. Nothing when the text is no
// such folder: no drive letter and ":\" nor "\\server\share" at its start, an
// empty name between separators, ".", "..", a control character or one of
// <>:"/|?* in a name, or half a double-byte character at its end. Names are
// read by characters: a double-byte character whose second byte is "\" is
// part of its name, never a separator.
std::optional<std::string> ParseImportFolder(std::string_view text);

// Whether a path a description holds is one of Windows: a drive letter, ":"
// and a separator ("D:\…", "D:/…"), or a shared folder ("\\server\…",
// "//server/…"). Such a path is never one of this machine.
bool IsWindowsPath(std::string_view path);

}  // namespace app
