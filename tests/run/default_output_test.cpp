// Where the package goes when no path was chosen.
#include "run/default_output.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/encoding.h"
#include "temp_folder.h"

using namespace common::literals;

namespace run {
namespace {

// Sets an environment variable for the scope, restoring it afterwards.
class ScopedVariable {
 public:
  // The old value is copied now, because the pointer getenv returns may be invalidated by the
  // setenv call that follows.
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_) {
      // If the variable was unset before, it is removed again rather than left set to an empty
      // value.
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // Copying is deleted so that only one object ever restores the variable.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object. String literals, as used here,
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultOutputTest, DesktopIsWhereUserDirsSaysElseDesktopInHome) {
  struct Case {
    const char* name;
    const char* user_dirs;  // nullptr: no file
    std::string desktop;    // "~" stands for $HOME
  };
  // Cases show that a value under $HOME is joined to home, the last XDG_DESKTOP_DIR line wins, a
  // backslash escapes the next character, leading blanks and blanks around "=" are accepted, and a
  // relative value falls back to Desktop in home.
  const Case cases[] = {
      {"no file", nullptr, "~/Desktop"},
      {"relative to home", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "~/Schreibtisch"},
      {"absolute, after comments and other folders",
       "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n"
       "  XDG_DESKTOP_DIR = \"/srv/desk top\"\n",
       "/srv/desk top"},
      {"the last line counts", "XDG_DESKTOP_DIR=\"$HOME/a\"\nXDG_DESKTOP_DIR=\"$HOME/b\"\n", "~/b"},
      {"a backslash takes the next character", "XDG_DESKTOP_DIR=\"$HOME/say \\\"hi\\\"\"\n",
       "~/say \"hi\""},
      {"a value neither absolute nor under home is ignored", "XDG_DESKTOP_DIR=\"desk\"\n",
       "~/Desktop"},
  };
  const app::TempFolder temp;
  const std::filesystem::path home = temp.Path() / "home";
  const std::filesystem::path config = temp.Path() / "config";
  std::filesystem::create_directories(config);
  // Pointing HOME and XDG_CONFIG_HOME into the temp folder keeps the user's real settings out of
  // the test. Both are restored when the test ends.
  const ScopedVariable home_variable("HOME", home.string());
  const ScopedVariable config_variable("XDG_CONFIG_HOME", config.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is removed before each case so that no case sees the file an earlier case wrote.
    std::filesystem::remove(config / "user-dirs.dirs");
    if (c.user_dirs != nullptr) app::WriteFileBytes(config / "user-dirs.dirs", c.user_dirs);
    // For example "~/b" becomes home + "/b".
    const std::string expected =
        c.desktop.starts_with("~") ? home.string() + c.desktop.substr(1) : c.desktop;

    EXPECT_EQ(XdgDesktopFolder(), std::filesystem::path(expected));
  }
}

TEST(DefaultOutputTest, MakesTheFolderOnADesktopThatDidNotExist) {
  const app::TempFolder temp;
  const std::filesystem::path desktop = temp.Path() / "new" / "Desktop";

  // The desktop folder does not exist yet, so MakeDefaultOutput must create every missing level
  // itself.
  const DefaultOutput output = MakeDefaultOutput(desktop);

  const std::string folder = common::TextFromPath(desktop) + "/" + "岚栖阁生成数据包"_gbk + "/";
  // The name is "csv" followed by the second stamp, and the package file adds ".csv" to it.
  const std::string name = "csv" + common::SecondStamp();
  EXPECT_EQ(output.package_path, folder + name + ".csv");
  EXPECT_EQ(output.target.folder, folder);
  EXPECT_EQ(output.target.package_name, name);
  EXPECT_TRUE(std::filesystem::is_directory(common::PathFromText(folder)));
}

class StoppedClock final : public common::Clock {
 public:
  // A fixed time, so every call in the test gets the same second stamp and the runs collide.
  common::LocalDateTime Now() const override { return {2026, 12, 13, 20, 5, 9, 0}; }
};

// Runs started in the same second, here or by another program, never share
// a package or mix their images.
TEST(DefaultOutputTest, RunsInOneSecondGetTheirOwnNames) {
  common::Clock::Install(std::make_shared<StoppedClock>());
  const app::TempFolder temp;
  const std::string stamped = "csv" + common::SecondStamp();
  // An earlier run's package without its folder holds its name too.
  const std::filesystem::path folder = temp.Path() / common::PathFromText("岚栖阁生成数据包"_gbk);
  std::filesystem::create_directories(folder);
  // An existing file named stamped + "_3.csv" makes "_3" taken, so the third run has to skip to
  // "_4".
  app::WriteFileBytes(folder / (stamped + "_3.csv"), "");

  std::vector<std::string> names;
  for (int run = 0; run < 3; ++run)
    names.push_back(MakeDefaultOutput(temp.Path()).target.package_name);
  // The normal clock is restored as soon as the runs are done, so later tests never see the
  // stopped clock.
  common::Clock::Install(nullptr);

  // The first run gets the bare stamp. The second finds that folder and takes "_2". The third
  // skips "_3", held by the file, and takes "_4".
  EXPECT_EQ(names, (std::vector<std::string>{stamped, stamped + "_2", stamped + "_4"}));
  for (const std::string& name : names) EXPECT_TRUE(std::filesystem::is_directory(folder / name));
}

}  // namespace
}  // namespace run
