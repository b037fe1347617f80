// A start of the program loading a cookie jar file of 100,000 cookies, as an older
// version could leave behind after a host flooded it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "net/cookie_jar.h"

namespace {

// A folder of its own under $TMPDIR, removed when the benchmark ends.
class JarFolder {
 public:
  JarFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "cookie_jar_bench.XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~JarFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  JarFolder(const JarFolder&) = delete;
  JarFolder& operator=(const JarFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// 2,000 hosts of 50 cookies each, as the Netscape file the jar writes.
bool WriteLargeJar(const std::filesystem::path& file, int cookies) {
  std::ofstream out(file, std::ios::binary);
  out << "# Netscape HTTP Cookie File\n";
  for (int i = 0; i < cookies; ++i) {
    out << "h" << i / 50 << ".example\tFALSE\t/\tFALSE\t4102444800\tc" << i % 50 << "\tvalue" << i
        << "\n";
  }
  return static_cast<bool>(out.flush());
}

void BM_LoadLargeJar(benchmark::State& state) {
  const JarFolder folder;
  const std::filesystem::path file = folder.Path() / "cookies.txt";
  if (folder.Path().empty() || !WriteLargeJar(file, static_cast<int>(state.range(0)))) {
    state.SkipWithError("the jar file could not be written");
    return;
  }
  for (auto _ : state) {
    net::ConfigureCookieJar(file);
  }
  const std::string newest_host =
      "http://h" + std::to_string((state.range(0) - 1) / 50) + ".example/";
  const bool loaded = !net::JarCookiesFor(newest_host).empty();
  net::ConfigureCookieJar({});
  if (!loaded) state.SkipWithError("the newest cookies were not loaded");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// 3000: a full jar, as a restart after a flood finds it; 100000: a file from before the limits.
BENCHMARK(BM_LoadLargeJar)->Arg(3000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
