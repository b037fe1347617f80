#pragma once

#include <filesystem>
#include <functional>

#include <QLocalServer>
#include <QLockFile>
#include <QString>

#include "app/settings/data_directory.h"

namespace gui {

// One running copy per data directory. The copy that runs holds a lock file
// in the state folder and listens on a local socket named after the
// directory; a later start finds the lock taken and asks that copy, over the
// socket, to show its window.
class SingleInstance final {
 public:
  enum class Outcome {
    kFirst,        // this start runs: the lock is its own
    kOtherShown,   // the running copy answered and shows its window
    kOtherSilent,  // the lock is held, but no copy answered: one starting or hung
  };

  explicit SingleInstance(const app::DataFiles& files);

  // Takes the lock, or asks the copy holding it to show itself. A lock that
  // cannot be made at all (a folder without write access) lets this start run
  // unguarded rather than not at all.
  Outcome Claim();
  // What a later start's request does. Requests before it is set are
  // answered and dropped: the window shows itself when start-up ends.
  void OnShowRequested(std::function<void()> show);

  // The line that says a copy holds the lock without answering.
  QString SilentMessage() const;

 private:
  void Listen();
  Outcome AskRunningCopy() const;

  std::filesystem::path data_directory_;
  std::filesystem::path lock_path_;
  QString server_name_;
  QLockFile lock_;
  QLocalServer server_;
  std::function<void()> show_;
};

}  // namespace gui
