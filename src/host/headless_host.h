// The host with no window and no real time, driven by a key script, dumping screens to PNG.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "runtime/host.h"

namespace kestrum {

struct ScriptOptions {
  std::vector<ScriptedKey> keys;
  std::map<std::uint64_t, std::vector<std::string>> dumpsAt;
  std::optional<std::string> dumpEnd;
  std::optional<std::uint64_t> stopAfter;
  std::optional<std::string> recordFile;
};

// What both hosts do with a key script, the dumps, the poll limit and the recording.
class ScriptedRun {
 public:
  explicit ScriptedRun(ScriptOptions options);
  // Dumps the screen if asked, stops the run past the limit, then feeds the script's keys.
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys);
  void afterPoll(std::uint64_t poll, const KeyText& taken);
  void atEnd(const Screen& screen);

 private:
  ScriptOptions options_;
  std::size_t nextKey_ = 0;
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, FileCloser> record_;
};

class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(ScriptOptions options) : script_(std::move(options)) {}

  void clearTextScreen() override {}
  bool openGraphicsDisplay() override { return true; }
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override {
    script_.beforePoll(poll, screen, keys);
  }
  void afterPoll(std::uint64_t poll, const KeyText& taken) override {
    script_.afterPoll(poll, taken);
  }
  void pause(std::uint32_t, const Screen&, KeyboardQueue&) override {}
  void paletteChanged(const Screen&, KeyboardQueue&) override {}
  bool consoleAttached() const override { return false; }
  void writeConsole(std::string_view text) override;
  void waitForKey(const Screen&, KeyboardQueue&) override {}
  void endOfProgram(const Screen& screen) override { script_.atEnd(screen); }

 private:
  ScriptedRun script_;
};

}  // namespace kestrum
