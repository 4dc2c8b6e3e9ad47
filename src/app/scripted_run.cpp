// Key scripts, screen dumps, the poll limit and the recording, shared by the hosts.
#include "app/scripted_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "os/output_file.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

// A dump into a directory that is not there would fail only at its poll, perhaps long into the
// run; found here, before the game starts, the run does not begin at all.
void requireDirectoryOf(const std::string& path) {
  const std::filesystem::path directory = std::filesystem::path(path).parent_path();
  std::error_code error;
  if (directory.empty() || std::filesystem::is_directory(directory, error)) return;
  throw std::runtime_error("cannot write '" + path + "': there is no directory '" +
                           directory.string() + "'");
}

}  // namespace

ScriptedRun::ScriptedRun(ScriptOptions options, ScreenDumper dump)
    : options_(std::move(options)), dump_(std::move(dump)) {
  for (const auto& [poll, paths] : options_.dumpsAt) {
    for (const auto& path : paths) requireDirectoryOf(path);
  }
  if (options_.dumpEnd) requireDirectoryOf(*options_.dumpEnd);
  if (options_.recordFile) {
    record_.reset(openOutputFile(*options_.recordFile));
    if (!record_) {
      throw std::runtime_error("cannot write '" + *options_.recordFile +
                               "': " + std::strerror(errno));
    }
    std::fputs("# kestrum key recording: POLL KEY\n", record_.get());
  }
}

void ScriptedRun::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  if (options_.stopAfter && poll > *options_.stopAfter) throw ProgramEnd{};
  if (auto dumps = options_.dumpsAt.find(poll); dumps != options_.dumpsAt.end()) {
    for (const auto& path : dumps->second) dump_(path, screen);
  }
  while (nextKey_ < options_.keys.size() && options_.keys[nextKey_].poll <= poll) {
    keys.push(options_.keys[nextKey_++].key);  // a full queue drops the key, as typing would
  }
}

void ScriptedRun::afterPoll(std::uint64_t poll, const KeyText& taken) {
  if (record_ && !taken.empty()) {
    std::fputs(keyScriptLine(poll, taken).c_str(), record_.get());
    std::fflush(record_.get());
  }
}

void ScriptedRun::atEnd(const Screen& screen) {
  if (options_.dumpEnd) dump_(*options_.dumpEnd, screen);
}

}  // namespace kestrum
