// The real-time loop: every wait of the game, shown frame by frame on the platform's clock.
#include "host/real_time_host.h"

#include <algorithm>

#include "app/pacing.h"
#include "host/title_caption.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

// Tells the platform that the title waits, for as long as it waits, however the wait ends.
class TitleShown {
 public:
  TitleShown(Platform& platform, bool title) : platform_(platform), title_(title) {
    if (title_) platform_.showTitle(true);
  }
  TitleShown(const TitleShown&) = delete;
  TitleShown& operator=(const TitleShown&) = delete;
  ~TitleShown() {
    if (title_) platform_.showTitle(false);
  }

 private:
  Platform& platform_;
  bool title_;
};

}  // namespace

RealTimeHost::RealTimeHost(std::unique_ptr<Platform> platform, ShownClip& clip, ScriptedRun script,
                           RealTimeSettings settings)
    : platform_(std::move(platform)),
      clip_(clip),
      script_(std::move(script)),
      settings_(settings),
      pacing_(settings.framesPerSecond.value_or(defaultFramesPerSecond), platform_->now()),
      focus_(settings.focusPause),
      figures_(platform_->figures()),
      titleWanted_(settings.title),
      start_(platform_->now()),
      lastLook_(start_) {}

bool RealTimeHost::openGraphicsDisplay() {
  open_ = platform_->open();
  pacing_.startAgain();
  return open_;
}

void RealTimeHost::endIfStopping() const {
  if (stopping()) throw ProgramEnd{};
}

void RealTimeHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  poll_ = poll;
  if (idleStop_) {
    platform_->writeConsole(*idleStop_);
    throw ProgramEnd{};
  }
  const std::size_t before = keys.size();
  if (figures_) figures_->queueHolds(before);
  script_.beforePoll(poll, screen, keys);
  for (std::size_t added = before; figures_ && added < keys.size(); ++added) {
    figures_->keyScripted();
  }
  endIfStopping();
  if (!paced()) {
    clip_.shown(poll, screen);  // by the polls, as a headless run's clip
    const auto now = platform_->now();
    if (now - lastLook_ > longestWithoutLook) {
      platform_->sleepUntil(now);
      lastLook_ = platform_->now();
    }
    look(screen, nullptr);  // the script alone types
    endIfStopping();
    return;
  }
  if (!open_) return;
  sitOutPause(screen);
  // The frame just drawn goes out first, then the wait: a key that comes during the wait is
  // taken by this poll and shown at the next deadline, not one frame later.
  presentIfDue(screen);
  idleUntil(pacing_.frameDeadline(), screen, &keys);
}

void RealTimeHost::afterPoll(std::uint64_t poll, const KeyText& taken) {
  if (!taken.empty()) {
    if (figures_) figures_->keyTaken();
    platform_->keyTaken(poll, taken);
  }
  script_.afterPoll(poll, taken);
  // As fast as it goes, a run that waits for a key nobody types would spin for ever: it ends as
  // a headless run does, before its next poll, saying so.
  if (!paced()) idleStop_ = script_.idleStop(poll + 1);
}

std::uint64_t RealTimeHost::pollsWhileWaiting(std::uint64_t, const Screen& screen,
                                              KeyboardQueue& keys) {
  // A script types, dumps or stops at chosen polls: it sees each of them, as it always did.
  if (!paced() || settings_.scripted || !open_) return 0;
  endIfStopping();
  if (paused()) return 0;  // the poll's own wait sits it out
  presentIfDue(screen);
  // Asleep until an event, or until something the platform does by itself is due; each frame
  // deadline that passes meanwhile is a poll that took nothing.
  asleep_ = true;
  for (;;) {
    const auto deadline = pacing_.frameDeadline();
    const bool quiet =
        platform_->wakesOnEvents() && (focus_.hidden() || platform_->showing(screen));
    const auto now = platform_->now();
    const auto wake = std::max(deadline, platform_->nextOwnChange(now));
    if (!quiet || wake <= deadline) break;  // the frames are needed: the polls go one by one
    platform_->sleepUntil(wake);
    look(screen, &keys);
    if (stopping()) {
      asleep_ = false;
      throw ProgramEnd{};
    }
    if (!keys.empty() || paused()) break;
  }
  asleep_ = false;
  const auto now = platform_->now();
  const std::uint64_t passed = pacing_.framesPassed(now);
  if (passed > 0 && figures_) figures_->slept();
  return passed;
}

std::uint64_t RealTimeHost::pollUnderWay() const {
  return asleep_ ? poll_ + pacing_.framesDueBy(platform_->now()) + 1 : poll_;
}

void RealTimeHost::pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) {
  if (!paced()) return;
  runUntil(HostPacing::pauseEnd(platform_->now(), steps), screen, &keys);
}

void RealTimeHost::paletteChanged(const Screen& screen, KeyboardQueue& keys) {
  if (!paced()) return;
  runUntil(pacing_.paletteEntryShown(platform_->now()), screen, &keys);
}

void RealTimeHost::beforeScreenClear(const Screen& screen, KeyboardQueue&) {
  if (titleWanted_ && open_) {
    titleWanted_ = false;  // the first picture of the run only
    // The old machine cleared the sprite sheet before any frame could show it. Here it stays
    // until a key; that key is the host's, so the game's polls and keys stay the old ones. The
    // legend of the controls in force is written on what is shown, not on the game's screen,
    // and the title is no frame of the game's clip.
    waitForAnswer(captionedTitle(screen, settings_.keyStyle, settings_.titleStart), true);
    pacing_.startAgain();  // the game's first frame goes out at once and its schedule starts there
  }
  titleWanted_ = false;
  clip_.beforeScreenClear(clipFrameNow());
}

void RealTimeHost::writeConsole(std::string_view text) {
  report_ += text;  // only the run-time error report goes to the console
  platform_->writeConsole(text);
}

void RealTimeHost::waitForKey(const Screen& screen, KeyboardQueue&) {
  if (!open_) {
    platform_->waitForConsoleKey();
    endIfStopping();
    return;
  }
  look(screen, nullptr);  // a key typed before the question does not answer it
  waitForAnswer(screen, false);
}

void RealTimeHost::endOfProgram(const Screen& screen) {
  // Ended by the game itself, after its farewell; not by a stop, a quit key or an error.
  if (open_ && paced() && !settings_.scripted && report_.empty() && !stopping()) {
    showFarewell(screen);
  }
  script_.atEnd(screen, platform_->stoppedBySignal());
  clip_.end(clipFrameNow(), screen, platform_->stoppedBySignal());
  platform_->close(screen, report_);
}

void RealTimeHost::showFarewell(const Screen& screen) {
  // The old program gave the display back right after "Ok, ByE!", which wiped it at once: the
  // farewell was never seen. It stays up for a moment here; any key closes it sooner.
  auto until = platform_->now() + farewellTime;
  look(screen, nullptr);  // the answer's own events are not a key to skip with
  for (;;) {
    presentIfDue(screen);
    if (look(screen, nullptr).keys > 0 || stopping()) return;
    if (paused()) {
      until += sitOutPause(screen);
      continue;
    }
    const auto now = platform_->now();
    if (now >= until) return;
    platform_->sleepUntil(std::min(HostPacing::nextLook(now, pacing_.frameDeadline()), until));
  }
}

void RealTimeHost::waitForAnswer(const Screen& shown, bool title) {
  const TitleShown titleShown(*platform_, title);
  endIfStopping();
  for (;;) {
    if (pacing_.frameDue(platform_->now())) present(shown, !title);
    const Looked looked = look(shown, nullptr);
    if (looked.keys > 0 || (title && looked.tapped)) return;
    endIfStopping();
    sleepFor(HostPacing::nextLook(platform_->now(), pacing_.frameDeadline()), shown);
    endIfStopping();
  }
}

// Sleeps until `wake`, for the frames; longer when nothing is due until an event.
void RealTimeHost::sleepFor(Clock::time_point wake, const Screen& screen) {
  const auto now = platform_->now();
  const bool quiet = platform_->wakesOnEvents() && (focus_.hidden() || platform_->showing(screen));
  if (quiet) {
    const auto until = std::max(wake, platform_->nextOwnChange(now));
    if (until > wake && figures_) figures_->slept();  // past the frame's deadline
    wake = until;
  }
  platform_->sleepUntil(wake);
}

void RealTimeHost::runUntil(Clock::time_point until, const Screen& screen, KeyboardQueue* keys) {
  if (!open_) {
    idleUntil(until, screen, keys);
    return;
  }
  for (;;) {
    presentIfDue(screen);
    const auto next = std::min(pacing_.frameDeadline(), until);
    const auto away = idleUntil(next, screen, keys);
    until += away;
    if (away == Clock::duration::zero() && next == until) return;
  }
}

Clock::duration RealTimeHost::idleUntil(Clock::time_point until, const Screen& screen,
                                        KeyboardQueue* keys) {
  Clock::duration away{};
  for (;;) {
    look(screen, keys);
    endIfStopping();
    if (open_ && paused()) {
      const auto gone = sitOutPause(screen);
      away += gone;
      until += gone;
      continue;
    }
    const auto now = platform_->now();
    if (now >= until) return away;
    platform_->sleepUntil(HostPacing::nextLook(now, until));
  }
}

Clock::duration RealTimeHost::sitOutPause(const Screen& screen) {
  if (!paused()) return {};
  // The old machine played on whatever else happened on it, and had no pause. Here the game's
  // time stops while the window has no focus or the page is hidden, or the player paused it:
  // nothing is drawn while hidden, a pause under way is as long as it was, and the game goes
  // on when the player is back and presses a key, which the game does not see (after the
  // page's focus pause, as soon as it is back). The sign is written on a copy of the picture.
  const auto since = platform_->now();
  platform_->showPaused(true);
  bool keyFromAway = false;  // back from the focus pause, the player says when to go on
  for (;;) {
    const Looked looked = look(screen, nullptr);
    endIfStopping();
    const bool back = !focus_.paused();
    if (!back && settings_.keyAfterFocusPause) keyFromAway = true;
    const bool waitsForKey = pauseAsked_ || keyFromAway;
    const bool answered = looked.keys > 0 || looked.tapped || looked.pauseKey;
    if (back && (!waitsForKey || answered)) break;
    if (!focus_.hidden()) platform_->presentPaused(screen, back && waitsForKey);
    const auto now = platform_->now();
    const auto wake =
        platform_->wakesOnEvents() ? platform_->nextOwnChange(now) : now + HostPacing::longestSleep;
    platform_->sleepUntil(wake);
  }
  pauseAsked_ = false;
  platform_->showPaused(false);
  const auto gone = platform_->now() - since;
  away_ += gone;
  pacing_.timeAway(gone);
  if (figures_) figures_->slept();
  pacing_.startAgain();  // on from here, without catching up the time away
  return gone;
}

void RealTimeHost::present(const Screen& screen, bool inClip) {
  // The display's rate now: a window moved to another display paces the next frame by it.
  pacing_.followDisplay(settings_.displayPace ? platform_->refreshRate() : std::nullopt);
  const bool drawn = !focus_.hidden() && platform_->present(screen);  // minimised: nothing
  const auto now = platform_->now();
  if (figures_) figures_->frameShown(now, drawn);
  pacing_.frameShown(now);
  if (inClip) clip_.shown(clipFrame(now), screen);
}

std::uint64_t RealTimeHost::clipFrame(Clock::time_point now) const {
  if (!paced()) return poll_;
  const auto frame = std::chrono::duration<double>(1.0 / defaultFramesPerSecond);
  return static_cast<std::uint64_t>((now - start_ - away_) / frame);
}

RealTimeHost::Looked RealTimeHost::look(const Screen& screen, KeyboardQueue* keys) {
  Looked looked;
  while (const auto event = platform_->nextEvent()) {
    switch (event->kind) {
      case PlatformEvent::Kind::typed:
        carryOut(event->typed, screen, keys, event->arrival, looked);
        break;
      case PlatformEvent::Kind::tap:
        looked.tapped = true;
        break;
      case PlatformEvent::Kind::focus:
        focus_.focusChanged(event->on);
        break;
      case PlatformEvent::Kind::visible:
        focus_.shownChanged(event->on);
        break;
      case PlatformEvent::Kind::close:
        closed_ = true;
        break;
    }
  }
  return looked;
}

void RealTimeHost::carryOut(const TypedKeys& typed, const Screen& screen, KeyboardQueue* keys,
                            Clock::time_point arrival, Looked& looked) {
  switch (typed.command) {
    case ControlCommand::toggleFullscreen:
    case ControlCommand::saveScreenshot:
      platform_->carryOut(typed.command, screen);
      break;
    case ControlCommand::toggleClip:
      clip_.toggle(clipFrame(platform_->now()), screen);
      break;
    case ControlCommand::quit:
      closed_ = true;  // as closing the window does
      break;
    case ControlCommand::togglePause:
      pauseAsked_ = true;  // and in the pause, the key that ends it
      looked.pauseKey = true;
      break;
    case ControlCommand::none:
      break;
  }
  for (const Key& key : typed.keys) {
    // A full queue loses the key, as typing would.
    if (keys != nullptr && keys->push(key) && figures_) figures_->keyTyped(arrival);
    if (!key.ctrlBreak) ++looked.keys;
  }
}

}  // namespace kestrum
