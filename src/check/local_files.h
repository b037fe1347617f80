#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace check {

// The file names a picture list names, in order: each "|;"-ended entry's name
// (the text before its first ":") with ".tbi", as 淘宝助理 looks for it in the
// image folder. An entry without a name gives ".tbi" alone.
std::vector<std::string> PictureFileNames(std::string_view picture);

// The local files a description or mobile description refers to, as paths
// (GBK): the paths of file URLs (the run writes "file:///" and the path into
// img src and background attributes; "file:///D:/x" is "D:/x" and
// "file://server/share/x" "//server/share/x") and the bare paths between
// <img> and </img> (the mobile description's). Addresses of the web are no
// local files.
std::vector<std::string> LocalFileReferences(std::string_view text);

}  // namespace check
