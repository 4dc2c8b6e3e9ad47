// Key scripts, screen dumps, the poll limit and the recording, shared by the hosts.
#include "app/scripted_run.h"

#include <filesystem>
#include <stdexcept>

#include "app/protected_output.h"
#include "app/quoted.h"
#include "os/native_path.h"
#include "os/whole_file.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

// A dump into a directory that is not there would fail only at its poll, perhaps long into the
// run; found here, before the game starts, the run does not begin at all.
void requireDirectoryOf(const std::string& path) {
  const std::filesystem::path directory = nativePath(path).parent_path();
  std::error_code error;
  if (directory.empty() || std::filesystem::is_directory(directory, error)) return;
  // A file where the directory should be is not the same fault as a directory that is missing.
  const bool somethingElse = std::filesystem::exists(directory, error);
  throw std::runtime_error(
      "cannot write " + kestrum::inQuotes(path) +
      (somethingElse ? ": " + kestrum::inQuotes(utf8Name(directory)) + " is not a directory"
                     : ": there is no directory " + kestrum::inQuotes(utf8Name(directory))));
}

}  // namespace

ScriptedRun::ScriptedRun(ScriptOptions options, ScreenDumper dump)
    : options_(std::move(options)), dump_(std::move(dump)) {
  for (const auto& [poll, paths] : options_.dumpsAt) {
    for (const auto& path : paths) requireDirectoryOf(path);
  }
  if (options_.dumpEnd) requireDirectoryOf(*options_.dumpEnd);
  if (options_.recordFile) {
    try {
      // Each key is on disk as soon as it is taken: a run that is killed keeps its recording.
      OutputRules rules = options_.outputRules;
      rules.inPlace = true;
      record_.emplace(*options_.recordFile, rules);
    } catch (const ProtectedFileError& error) {
      throw std::runtime_error(protectedOutputMessage(*options_.recordFile, error));
    } catch (const FileError& error) {
      throw std::runtime_error("cannot write " + kestrum::inQuotes(*options_.recordFile) + ": " +
                               error.what());
    }
    record("# kestrum key recording: POLL KEY\n");
  }
}

// Every line is written as it is taken and checked: a full disk ends the run with a message.
void ScriptedRun::record(std::string_view text) {
  if (!record_) return;
  try {
    record_->write(text);
  } catch (const FileError& error) {
    throw std::runtime_error("cannot write the recording " +
                             kestrum::inQuotes(*options_.recordFile) + ": " + error.what());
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
  if (record_ && !taken.empty()) record(keyScriptLine(poll, taken));
}

void ScriptedRun::atEnd(const Screen& screen) {
  if (options_.dumpEnd) dump_(*options_.dumpEnd, screen);
  if (record_) {
    try {
      record_->commit();
    } catch (const FileError& error) {
      throw std::runtime_error("cannot write the recording " +
                               kestrum::inQuotes(*options_.recordFile) + ": " + error.what());
    }
  }
}

}  // namespace kestrum
