// Runs of the real programs in a test: the kestrum binary or any other, a failure when one
// does not end in time.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace kestrum::test_support {

// Runs `program` with `arguments` in `directory`, standard input empty, and fails the test
// when it takes longer than `timeoutSeconds`.
inline RunResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& directory, int timeoutSeconds = 60) {
  ProcessSetup setup;
  setup.argv.push_back(program);
  setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
  setup.directory = directory;
  RunResult result = runProcess(setup, std::chrono::seconds(timeoutSeconds));
  if (result.timedOut) {
    ADD_FAILURE() << program << " did not finish within " << timeoutSeconds << " s";
  }
  return result;
}

#ifdef KESTRUM_BINARY
// The kestrum binary with these options, in `directory`. Off the desktop the tests were started
// from (a window test names its own display): a game started there with no terminal would show
// its failures in a box on the user's screen and wait for it to be closed.
inline ProcessSetup kestrumSetup(const std::vector<std::string>& options,
                                 const std::filesystem::path& directory) {
  ProcessSetup setup;
  setup.argv.push_back(KESTRUM_BINARY);
  setup.argv.insert(setup.argv.end(), options.begin(), options.end());
  setup.directory = directory;
#ifndef _WIN32
  setup.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
#endif
  return setup;
}

inline RunResult runKestrum(const std::vector<std::string>& arguments,
                            const std::filesystem::path& directory, int timeoutSeconds = 60) {
  RunResult result =
      runProcess(kestrumSetup(arguments, directory), std::chrono::seconds(timeoutSeconds));
  if (result.timedOut) {
    ADD_FAILURE() << KESTRUM_BINARY << " did not finish within " << timeoutSeconds << " s";
  }
  return result;
}
#endif

}  // namespace kestrum::test_support
