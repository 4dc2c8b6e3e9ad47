// The window's clips, written through the clip writer the program hands the window.
#include "window/window_clip.h"

#include <ctime>
#include <iostream>
#include <set>
#include <stdexcept>
#include <utility>

#include "app/protected_output.h"
#include "app/quoted.h"
#include "os/local_time.h"
#include "os/native_path.h"
#include "os/whole_file.h"
#include "window/screenshot.h"

namespace kestrum {
namespace {

// So many clips begun in the same second are not to be expected: something else is wrong.
constexpr std::size_t mostNamesTried = 1000;

}  // namespace

WindowClip::WindowClip(const ClipRequest& request, OutputRules rules,
                       std::filesystem::path directory)
    : start_(request.start),
      options_(request.options),
      rules_(std::move(rules)),
      directory_(std::move(directory)),
      named_(request.file.has_value()),
      lastGame_(request.lastGame) {
  if (!named_) return;
  path_ = request.file.value_or("");
  if (!start_) {
    throw std::runtime_error("cannot write " + kestrum::inQuotes(path_) +
                             ": this build of kestrum makes no clips");
  }
  // Refused before the window opens, as a headless run refuses it before the game starts.
  try {
    begin(rules_);
  } catch (const ProtectedFileError& error) {
    throw std::runtime_error(protectedOutputMessage(path_, error));
  } catch (const std::exception& error) {
    throw std::runtime_error("cannot write " + kestrum::inQuotes(path_) + ": " + error.what());
  }
}

void WindowClip::begin(const OutputRules& rules) {
  clip_.reset();  // a clip begun anew: the one before leaves nothing
  clip_ = start_(path_, options_, rules);
  waiting_ = true;
}

void WindowClip::toggle(const Screen& screen, std::uint64_t frame) {
  if (named_) {
    std::cerr << "kestrum: F9 makes no clip while --clip makes one\n";
    return;
  }
  if (clip_) {
    finish(screen, frame);
    return;
  }
  if (std::exchange(failedOnItsWay_, false)) {
    std::cerr << "kestrum: the clip " << kestrum::inQuotes(path_, 400)
              << " had stopped already, as said above; F9 again begins a new one\n";
    return;
  }
  if (!start_) {
    std::cerr << "kestrum: cannot make a clip: this build of kestrum makes no clips\n";
    return;
  }
  if (directory_.empty()) {
    std::cerr << "kestrum: cannot make a clip: the directory kestrum was started in is gone\n";
    return;
  }
  // As a screenshot: only where nothing is, the next name when another took this one.
  const std::tm stamp = localTime(std::time(nullptr));
  std::set<std::filesystem::path> tried;
  auto taken = [&](const std::filesystem::path& candidate) {
    std::error_code ignored;
    return tried.count(candidate) != 0 || std::filesystem::exists(candidate, ignored) ||
           std::filesystem::is_symlink(candidate, ignored);
  };
  OutputRules newOnly = rules_;
  newOnly.newOnly = true;
  newOnly.ownFolder = isPicturesFolder(directory_);
  if (!newOnly.ownFolder) {
    std::error_code notMade;
    std::filesystem::create_directories(directory_, notMade);
  }
  try {
    for (;;) {
      const auto path = screenshotPath(directory_, stamp, taken, ".gif");
      path_ = utf8Name(path);
      try {
        begin(newOnly);
        break;
      } catch (const NameTakenError&) {
        tried.insert(path);
        if (tried.size() >= mostNamesTried) throw;
      }
    }
    shown(screen, frame);
    if (!clip_) {
      failedOnItsWay_ = false;  // it failed at its first frame, as said: the next F9 tries again
      return;
    }
    std::cerr << "kestrum: making a clip in " << kestrum::inQuotes(path_, 400) << " (F9 ends it)\n";
  } catch (const std::exception& error) {
    fail(error);
  }
}

void WindowClip::shown(const Screen& screen, std::uint64_t frame) {
  if (!clip_ || screen.mode != DisplayMode::graphics) return;
  if (waiting_) {
    since_ = frame;  // the clip counts its frames from its start
    waiting_ = false;
  }
  try {
    clip_->show(frameOf(frame), screen.pixels, screen.palette);
  } catch (const std::exception& error) {
    fail(error);  // the game goes on without the clip
    failedOnItsWay_ = !named_;
  }
}

void WindowClip::beforeScreenClear() {
  ++graphicsClears_;
  if (!named_ || !lastGame_ || graphicsClears_ % 2 == 0 || !clip_) return;
  try {
    begin(rules_);  // a game begins with the first clear, the third and so on
  } catch (const std::exception& error) {
    fail(error);
  }
}

void WindowClip::finish(const Screen& screen, std::uint64_t frame) {
  try {
    shown(screen, frame);
    if (!clip_) return;  // it failed just now
    clip_->finish(frameOf(frame) + 1);
    clip_.reset();
    std::cerr << "kestrum: clip saved to " << kestrum::inQuotes(path_, 400) << "\n";
  } catch (const std::exception& error) {
    fail(error);
  }
}

void WindowClip::end(const Screen& screen, std::uint64_t frame, bool stoppedBySignal) {
  if (!clip_) return;
  // A clip that a stop signal cuts short is kept as far as it went: the player asked for it.
  if (!stoppedBySignal && !named_) {
    finish(screen, frame);
    return;
  }
  try {
    shown(screen, frame);
    if (!clip_) return;  // it failed just now
    clip_->finish(frameOf(frame) + 1);
    clip_.reset();
  } catch (const std::exception& error) {
    fail(error);
    return;
  }
  // A --clip says nothing when it is put in place, as a dump does not, unless a signal ended it.
  if (stoppedBySignal) {
    std::cerr << "kestrum: stopped by a signal; the clip is saved to " << kestrum::inQuotes(path_)
              << "\n";
  }
}

void WindowClip::fail(const std::exception& error) {
  clip_.reset();  // its temporary file goes with it
  if (const auto* refused = dynamic_cast<const ProtectedFileError*>(&error)) {
    std::cerr << "kestrum: " << protectedOutputMessage(path_, *refused) << "\n";
    return;
  }
  std::cerr << "kestrum: cannot write the clip " << kestrum::inQuotes(path_) << ": " << error.what()
            << "\n";
}

}  // namespace kestrum
