// Key scripts, screen dumps, the poll limit and the recording, shared by the hosts.
#include "app/scripted_run.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "app/command_line.h"
#include "app/pacing.h"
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
  if (options_.clip.file) {
    clipFile_ = *options_.clip.file;
    requireDirectoryOf(clipFile_);
    if (!options_.clip.start) {
      throw std::runtime_error("cannot write " + kestrum::inQuotes(clipFile_) +
                               ": this build of kestrum makes no clips");
    }
    startClip();
  }
}

void ScriptedRun::startClip() {
  clip_.reset();  // a clip begun anew: the one before leaves nothing
  const std::string& path = clipFile_;
  try {
    clip_ = options_.clip.start(path, options_.clip.options, options_.outputRules);
  } catch (const ProtectedFileError& error) {
    throw std::runtime_error(protectedOutputMessage(path, error));
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot write " + kestrum::inQuotes(path) + ": " + error.what());
  }
}

// A failure ends the run with a message, as a full disk does for the recording; the clip's
// temporary file goes with it.
void ScriptedRun::clipStep(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    clip_.reset();
    throw std::runtime_error("cannot write the clip " + kestrum::inQuotes(clipFile_) + ": " +
                             error.what());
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
  lastPoll_ = poll;
  if (clip_ && screen.mode == DisplayMode::graphics) {
    clipStep([&] { clip_->show(poll, screen.pixels, screen.palette); });
  }
  if (auto dumps = options_.dumpsAt.find(poll); dumps != options_.dumpsAt.end()) {
    for (const auto& path : dumps->second) dump_(path, screen);
  }
  for (const ScriptedKey* key = nextKey(); key != nullptr && key->poll <= poll; key = nextKey()) {
    keys.push(key->key);  // a full queue drops the key, as typing would
    options_.keys.take();
  }
}

const ScriptedKey* ScriptedRun::nextKey() {
  try {
    return options_.keys.next();
  } catch (const KeyScriptError& error) {
    // The file changed since it was read through before the run.
    throw UsageError("key script " + kestrum::inQuotes(options_.keys.path()) + ", " + error.what());
  }
}

void ScriptedRun::afterPoll(std::uint64_t poll, const KeyText& taken) {
  if (record_ && !taken.empty()) record(keyScriptLine(poll, taken));
  // A key still to come counts as none while it is more than the limit away: a script that
  // waits 10^11 polls for it would keep a core busy for half an hour.
  const auto next = nextKeyPoll();
  const bool nothingNear = !next || *next - poll > idlePollLimit;
  const bool idle = taken.empty() && nothingNear && !stopChosen();
  idlePolls_ = idle ? idlePolls_ + 1 : 0;
}

std::optional<std::string> ScriptedRun::idleStop(std::uint64_t poll) {
  if (idlePolls_ < idlePollLimit) return std::nullopt;
  const auto next = nextKeyPoll();
  const std::string why =
      next ? "the key script's next key is at poll " + std::to_string(*next) + ", and the game"
      : hasKeys() ? std::string("the key script was used up and the game")
                  : std::string("with no key script, the game");
  endForWantOfKeys();
  return options_.speaker + ": " + why + " waited " + std::to_string(idlePollLimit) +
         " polls for a key; stopped at poll " + std::to_string(poll) + " (" + options_.waitHint +
         ")\n";
}

void ScriptedRun::beforeScreenClear() {
  ++graphicsClears_;
  if (clip_ && options_.clip.lastGame && graphicsClears_ % 2 == 1) startClip();
}

void ScriptedRun::atEnd(const Screen& screen, bool stoppedBySignal) {
  if (options_.dumpEnd) dump_(*options_.dumpEnd, screen);
  if (clip_) {
    // The screen the run ended with, shown for a poll: a report written after the last poll.
    const std::uint64_t end = lastPoll_ + 1;
    if (screen.mode == DisplayMode::graphics) {
      clipStep([&] { clip_->show(end, screen.pixels, screen.palette); });
    }
    // A run that waited for ever at its last screen: the clip shows the wait for two seconds.
    constexpr std::uint64_t briefHold = std::uint64_t{2} * defaultFramesPerSecond;
    clipStep([&] { clip_->finish(end + 1, endedForWantOfKeys_ ? briefHold : UINT64_MAX); });
    // A clip that a stop signal cut short is kept as far as it went, and named.
    if (clip_ && stoppedBySignal) {
      // Through stdio, not iostreams: the browser edition links this file, and iostreams would
      // more than double its size.
      const std::string message = options_.speaker +
                                  ": stopped by a signal; the clip is saved to " +
                                  kestrum::inQuotes(clipFile_) + "\n";
      std::fputs(message.c_str(), stderr);
    }
  }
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
