#pragma once

#include <filesystem>

class QWebEngineView;

namespace gui {

// Makes `view` browse as the page fetches do: every cookie its profile's pages
// set goes into the cookie jar that page fetches use, so a sign-in or a passed
// slider counts for later scans too; and pages certified by an authority of
// `ca_file` open as those the system trusts do. Holds while `view` lives.
void ShareWebSession(QWebEngineView& view, const std::filesystem::path& ca_file);

}  // namespace gui
