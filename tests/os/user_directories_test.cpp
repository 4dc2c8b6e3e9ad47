// The user's config and state folders from the environment, and what is passed over.
#include "os/user_directories.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

// Sets the three variables for one case and puts the old values back after it.
class Environment {
 public:
  Environment(const std::optional<std::string>& home, const std::optional<std::string>& config,
              const std::optional<std::string>& state) {
    set("HOME", home);
    set("XDG_CONFIG_HOME", config);
    set("XDG_STATE_HOME", state);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct PlaceCase {
  std::optional<std::string> home, config, state;
  std::string configDirectory, stateDirectory;
  bool noted;
};

TEST(UserDirectories, OnlyAbsolutePlacesAreUsedAndARelativeHomeIsNoted) {
  const PlaceCase cases[] = {
      {"/home/u", {}, {}, "/home/u/.config/kestrum", "/home/u/.local/state/kestrum", false},
      {"/home/u", "/c", "/s", "/c/kestrum", "/s/kestrum", false},
      {"/home/u", "rel", "rel", "/home/u/.config/kestrum", "/home/u/.local/state/kestrum", false},
      // A relative HOME would put the state under the data directory the game runs in.
      {"relhome", {}, {}, "", "", true},
      {"relhome", "/c", {}, "/c/kestrum", "", true},
      {"relhome", "/c", "/s", "/c/kestrum", "/s/kestrum", false},
      {{}, {}, {}, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(no HOME)"));
    const Environment environment(c.home, c.config, c.state);
    EXPECT_EQ(configDirectory(), c.configDirectory);
    EXPECT_EQ(stateDirectory(), c.stateDirectory);
    EXPECT_EQ(!userDirectoriesNote().empty(), c.noted) << userDirectoriesNote();
  }
}

}  // namespace
}  // namespace kestrum
