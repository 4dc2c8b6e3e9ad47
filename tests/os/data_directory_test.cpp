// The places searched for the data set: relative XDG entries are ignored, and each place is
// listed once however it is spelt.
#include "os/data_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kestrum {
namespace {

// Sets the variables for the test's lifetime and runs it in an empty directory.
class SearchEnvironment {
 public:
  // A null argument leaves its variable unset for the test, so the third case below runs with
  // neither XDG variable.
  SearchEnvironment(const char* home, const char* dataHome, const char* dataDirs) {
    set("HOME", home);
    set("XDG_DATA_HOME", dataHome);
    set("XDG_DATA_DIRS", dataDirs);
    // The starting directory must be read before the move. Given a null buffer, getcwd allocates
    // one, which the destructor frees.
    previousDirectory_ = ::getcwd(nullptr, 0);
    EXPECT_EQ(::chdir(dir_.path().c_str()), 0);
  }
  // Runs before dir_ is destroyed, so the process has left the temporary directory by the time
  // that is removed.
  ~SearchEnvironment() {
    if (previousDirectory_ != nullptr) [[maybe_unused]]
      const int back = ::chdir(previousDirectory_);
    std::free(previousDirectory_);
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  SearchEnvironment(const SearchEnvironment&) = delete;
  SearchEnvironment& operator=(const SearchEnvironment&) = delete;

 private:
  void set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    // nullopt records a variable that was unset, so the destructor unsets it again instead of
    // leaving it empty.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  test_support::TempDir dir_;
  char* previousDirectory_ = nullptr;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataSearch, RelativeEntriesAreIgnoredAndEachPlaceIsListedOnce) {
  // In the first case rel and b are dropped as relative, /a/ and the installed /a/kestrum repeat
  // /a, and /b// becomes /b. In the second no usable entry is left in dataDirs, so the two system
  // defaults stand in. In the third a relative home gives no home entry.
  const struct {
    const char* home;
    const char* dataHome;
    const char* dataDirs;
    const char* installed;
    std::vector<std::string> tried;
  } cases[] = {
      {"/h",
       "relative/home",
       "rel:/a:/a/:/b//:b",
       "/a/kestrum",
       {".", "/h/.local/share/kestrum", "/a/kestrum", "/b/kestrum"}},
      {"/h",
       "/data/",
       "only/relative",
       "/usr/share/kestrum",
       {".", "/data/kestrum", "/usr/local/share/kestrum", "/usr/share/kestrum"}},
      {"relative-home",
       nullptr,
       nullptr,
       "/opt/k/",
       {".", "/usr/local/share/kestrum", "/usr/share/kestrum", "/opt/k"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " | " +
                 (c.dataDirs ? c.dataDirs : "(unset)"));
    SearchEnvironment environment(c.home, c.dataHome, c.dataDirs);
    const DataSearch search = findDataDirectory({{}, c.installed});
    EXPECT_FALSE(search.found);
    EXPECT_EQ(search.tried, c.tried);
  }
}

}  // namespace
}  // namespace kestrum
