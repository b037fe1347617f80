#include "app/settings/data_directory.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::optional<std::string>>;  // nothing: unset

// Sets variables for one test and puts back what was there before.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const Environment& values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name.c_str());
      saved_[name] = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
      Set(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }

  Environment saved_;
};

class DataFilesTest : public testing::Test {
 protected:
  fs::path Folder(const char* name) {
    fs::create_directories(folder_.Path() / name);
    return folder_.Path() / name;
  }
  std::string Under(const char* name) { return (folder_.Path() / name).string(); }

  TempFolder folder_;
};

void ExpectFiles(const DataFiles& files, const fs::path& directory, const fs::path& options,
                 const fs::path& state) {
  EXPECT_EQ(files.directory, directory);
  EXPECT_EQ(files.options_folder, options);
  EXPECT_EQ(files.state_folder, state);
  EXPECT_EQ(files.settings_file, options / "options.ini");
  EXPECT_EQ(files.credentials_file, options / "credentials.txt");
  EXPECT_EQ(files.cookie_file, state / "cookies.txt");
}

TEST_F(DataFilesTest, FirstGivenPlaceWins) {
  const fs::path bin = Folder("bin");  // writable: a portable folder
  const fs::path installed = Folder("usr/bin");
  const fs::path home = folder_.Path() / "home";
  struct Case {
    const char* name;
    fs::path chosen;
    Environment environment;
    fs::path running;
    fs::path directory, options, state;
  };
  const Environment no_variables = {{"ITEMPACK_HOME", std::nullopt},
                                    {"XDG_CONFIG_HOME", std::nullopt},
                                    {"XDG_DATA_HOME", std::nullopt},
                                    {"HOME", home.string()}};
  const auto with = [&no_variables](const Environment& values) {
    Environment environment = no_variables;
    for (const auto& [name, value] : values) environment[name] = value;
    return environment;
  };
  const fs::path config_home = folder_.Path() / "config" / "itempack";
  const fs::path data_home = folder_.Path() / "data" / "itempack";
  const Environment xdg =
      with({{"XDG_CONFIG_HOME", Under("config")}, {"XDG_DATA_HOME", Under("data")}});
  const Case cases[] = {
      {"HomeOptionOverEverything", Under("chosen"), with({{"ITEMPACK_HOME", Under("env")}}),
       installed, Under("chosen"), Under("chosen/options"), Under("chosen/options")},
      {"VariableOverProgramFolder",
       {},
       with({{"ITEMPACK_HOME", Under("env")}}),
       installed,
       Under("env"),
       Under("env/options"),
       Under("env/options")},
      {"EmptyVariableCountsAsUnset",
       {},
       with({{"ITEMPACK_HOME", ""}}),
       bin,
       bin,
       bin / "options",
       bin / "options"},
      {"WritableProgramFolderIsPortable", {}, xdg, bin, bin, bin / "options", bin / "options"},
      {"InstallFolderUsesXdgEvenWhenWritable",
       {},
       xdg,
       installed,
       data_home,
       config_home,
       data_home},
      {"XdgDefaultsUnderHome",
       {},
       no_variables,
       installed,
       home / ".local/share/itempack",
       home / ".config/itempack",
       home / ".local/share/itempack"},
      {"RelativeXdgValuesAreIgnored",
       {},
       with({{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}}),
       installed,
       home / ".local/share/itempack",
       home / ".config/itempack",
       home / ".local/share/itempack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedEnvironment environment(c.environment);
    ExpectFiles(ResolveDataFiles(c.chosen, {.running = c.running, .installed = installed}),
                c.directory, c.options, c.state);
  }
}

TEST_F(DataFilesTest, ReadOnlyProgramFolderUsesXdg) {
  const fs::path bin = Folder("bin");
  fs::permissions(bin, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (::access(bin.c_str(), W_OK) == 0) {
    fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  const ScopedEnvironment environment({{"ITEMPACK_HOME", std::nullopt},
                                       {"XDG_CONFIG_HOME", Under("config")},
                                       {"XDG_DATA_HOME", Under("data")}});
  const DataFiles files =
      ResolveDataFiles({}, {.running = bin, .installed = folder_.Path() / "usr/bin"});
  fs::permissions(bin, fs::perms::owner_write, fs::perm_options::add);
  ExpectFiles(files, Under("data/itempack"), Under("config/itempack"), Under("data/itempack"));
}

TEST_F(DataFilesTest, CreatesBothFoldersAndNamesTheOneThatFails) {
  const DataFiles xdg = {.directory = Under("data"),
                         .options_folder = Under("config/itempack"),
                         .state_folder = Under("data/itempack"),
                         .settings_file = {},
                         .credentials_file = {},
                         .cookie_file = {}};
  EXPECT_EQ(CreateDataFolders(xdg), std::nullopt);
  EXPECT_TRUE(fs::is_directory(xdg.options_folder));
  EXPECT_TRUE(fs::is_directory(xdg.state_folder));

  WriteFileBytes(folder_.Path() / "taken", "a file where a folder belongs");
  DataFiles blocked = xdg;
  blocked.state_folder = folder_.Path() / "taken" / "itempack";
  const auto problem = CreateDataFolders(blocked);
  ASSERT_NE(problem, std::nullopt);
  EXPECT_EQ(problem->folder, blocked.state_folder);
  EXPECT_TRUE(problem->error);
}

}  // namespace
}  // namespace app
