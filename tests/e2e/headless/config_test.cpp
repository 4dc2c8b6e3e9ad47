// The config file from outside: --print-config, and runs that must not read it.
#include <gtest/gtest.h>

#include "app/config_file.h"
#include "app/option_registry.h"
#include "os/data_directory.h"
#include "os/native_path.h"
#include "os/user_directories.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

// Where the config file's folder comes from on each system.
#ifdef _WIN32
constexpr const char* configVariable = "APPDATA";
#else
constexpr const char* configVariable = "XDG_CONFIG_HOME";
#endif

class ConfigFile : public ::testing::Test {
 protected:
  RunResult runKestrum(const std::vector<std::string>& options) {
    ProcessSetup setup = kestrumSetup(options, run.path());
    setup.environment.push_back({configVariable, utf8Name(configFolder())});
    RunResult result = runProcess(setup, std::chrono::seconds(60));
    EXPECT_FALSE(result.timedOut);
    return result;
  }
  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(configFolder() / "kestrum");
    writeTextFile(configFolder() / "kestrum" / "kestrum.conf", text);
  }
  std::filesystem::path configFolder() const { return home / nativePath(folderName); }
  std::string folderName = "config";
  TempDir home;
  TempDir run;
};

TEST_F(ConfigFile, PrintConfigWritesEveryDefaultEachExplained) {
  const RunResult printed = runKestrum({"--print-config"});
  ASSERT_EQ(printed.exitCode, 0) << printed.err;
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.out,
            defaultConfigText({dataSearchInWords(), configFileInWords(), stateFileInWords()}));
  // Each setting has a comment right above it.
  std::istringstream lines(printed.out);
  std::string previous;
  int settings = 0;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (line.empty() || line[0] == '#') continue;
    ++settings;
    EXPECT_TRUE(previous.starts_with("#")) << "no comment above '" << line << "'";
  }
  EXPECT_EQ(settings, static_cast<int>(gameSettings().size()));
  // Used as the config file, it changes nothing and is not complained about.
  writeConfig(printed.out);
  const RunResult again = runKestrum({"--print-config"});
  EXPECT_EQ(again.out, printed.out);
}

TEST_F(ConfigFile, AHeadlessRunNeverReadsIt) {
  writeConfig("zoom = 3\n");
  // With no data the run ends at once with its report; nothing is said of the config file.
  const RunResult result = runKestrum({"--headless", "--data", run.path().string()});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err.find("kestrum.conf"), std::string::npos) << result.err;
}

TEST_F(ConfigFile, ABadConfigFileDoesNotStopHelp) {
  writeConfig("zoom = 3\n");
  const RunResult result = runKestrum({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_NE(result.out.find("kestrum.conf"), std::string::npos);
}

// A user's folders are named in the user's own script; the file is found there too.
class ConfigFolderName : public ConfigFile, public ::testing::WithParamInterface<const char*> {};

TEST_P(ConfigFolderName, TheConfigFileIsReadBeforeTheGameStarts) {
  folderName = GetParam();
  writeConfig("zoom = 3\n");
  // A data directory that is not there ends the run before any window opens.
  const RunResult result = runKestrum({"--data", utf8Name(run / "missing")});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("kestrum.conf"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("zoom"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Names, ConfigFolderName,
                         ::testing::Values("config", "J\xc3\xb6rg-\xce\xb1\xce\xb2"),
                         [](const auto& info) {
                           return info.index == 0 ? std::string("Ascii") : std::string("Unicode");
                         });

}  // namespace
}  // namespace kestrum::test_support
