// kestrum in a web page. The game runs in the page's one thread as it runs on the desktop;
// whenever it waits, Asyncify unwinds it back to the browser's event loop and resumes it later.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <map>
#include <optional>
#include <string>

#include "app/address_script.h"
#include "app/controls.h"
#include "game/game.h"
#include "host/real_time_host.h"
#include "host/screen_layout.h"
#include "host/title_hold.h"
#include "os/web/memory_files.h"
#include "runtime/program_end.h"
#include "web/browser_keys.h"
#include "web/page.h"
#include "web/page_clip.h"
#include "web/page_input.h"
#include "web/page_platform.h"
#include "web/screen_png.h"

namespace kestrum {
namespace {

// The page has one input, one screenshot and one data set on its way in: the browser's event
// handlers reach them here.
PageInput input;
PageClip clip;                         // the last game's, kept from one run to the next
KeyStyle keyStyle = KeyStyle::modern;  // "?classic-keys" gives the classic one
std::vector<std::uint8_t> screenshot;
// The screen as it was when the page began to compress a screenshot of it.
struct ScreenSnapshot {
  PixelMemory pixels{};
  Palette palette{};
  std::vector<std::uint8_t> rows;
};
ScreenSnapshot snapshot;
std::map<std::string, FileBytes> arrivingFiles;
// The run under way, whose poll the page reads; none between runs.
const RealTimeHost* runningHost = nullptr;

// Something the game waits for came: the loop takes it at its next look.
void arrived(PlatformEvent event) {
  input.events.push_back(std::move(event));
  page::inputArrived();
}

void typed(TypedKeys keys) {
  arrived({PlatformEvent::Kind::typed, std::move(keys), false, Clock::now()});
}

// Carries out what a key or a gamepad did: the page's commands at once, in the event itself (a
// browser allows fullscreen only there); the keys and quitting go to the game's loop.
void apply(TypedKeys typed) {
  switch (typed.command) {
    case ControlCommand::toggleFullscreen:
      page::toggleFullscreen();
      break;
    case ControlCommand::saveScreenshot:
      page::saveScreenshot();
      break;
    case ControlCommand::toggleClip:  // the page's clip is always of the last game: saved
      page::saveClip();
      break;
    case ControlCommand::quit:  // the run ends, as at its own end
    case ControlCommand::togglePause:
    case ControlCommand::none:
      break;
  }
  if (!input.running) return;
  const bool loops = typed.command == ControlCommand::quit ||
                     typed.command == ControlCommand::togglePause;  // the loop's own
  if (!loops) typed.command = ControlCommand::none;
  if (!typed.keys.empty() || typed.command != ControlCommand::none)
    kestrum::typed(std::move(typed));
}

EM_BOOL keyDown(const EmscriptenKeyboardEvent* event) {
  const BrowserKey key{event->key,          event->code,        event->shiftKey != 0,
                       event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0,
                       event->repeat != 0};
  const TypedKeys typed = translateBrowserKey(key, keyStyle);
  if (leftToBrowser(key, typed)) return EM_FALSE;
  // Enter and Space on a focused button press the button, even while the game runs.
  if ((key.key == "Enter" || key.key == " ") && page::controlFocused()) return EM_FALSE;
  // Once the game is over the keys are the page's again, for its "play again" button; only
  // fullscreen and the screenshot stay the page's.
  if (typed.command != ControlCommand::none && typed.command != ControlCommand::quit &&
      typed.command != ControlCommand::togglePause) {
    apply(typed);
    return EM_TRUE;
  }
  if (!taken(typed) || !input.running) return EM_FALSE;
  apply(typed);    // at the title, its answer: the game never sees it
  return EM_TRUE;  // the browser does not act on the key
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
  return keyDown(event);
}

// "?keys=SCRIPT&stops=P,P,...&stop-after=P": a scripted run, as the desktop's --keys,
// --dump-at and --stop-after give one; each stop poll holds the run for the page to look at.
std::optional<ScriptOptions> scriptFromPage() {
  const std::string keys = page::option("keys");
  const std::string stops = page::option("stops");
  const std::string stopAfter = page::option("stop-after");
  if (keys.empty() && stops.empty() && stopAfter.empty()) return std::nullopt;
  return addressScript(keys, stops, stopAfter);
}

// The title's legend as the page's sentences: the page says in its own words how to start.
std::string legendSentences(KeyStyle style) {
  auto lines = titleLegend(style);  // the last line, how to start, is the page's own
  lines.pop_back();
  std::string text;
  for (const auto line : lines) {
    if (!text.empty()) text += ' ';
    text += line;
    if (!line.ends_with('.')) text += '.';
  }
  return text;
}

// Without a script the game runs at 70 frames a second on the page's keys. With one it runs as
// fast as the page allows, like a headless run, and stops at the script's dump polls until the
// page says to go on. The last game's clip is made at the page's time, or by a script's polls.
void runOnce(const std::optional<ScriptOptions>& script, bool title) {
  auto platform = std::make_unique<PagePlatform>(input, clip, script.has_value());
  PagePlatform& page = *platform;
  RealTimeSettings settings;
  if (script) settings.framesPerSecond.reset();
  settings.title = title;
  settings.keyStyle = keyStyle;
  settings.scripted = script.has_value();
  settings.displayPace = true;
  settings.keyAfterFocusPause = false;
  settings.titleStart = page::touchOnly() ? TitleStart::tap : TitleStart::key;
  RealTimeHost host(std::move(platform), page,
                    ScriptedRun(script.value_or(ScriptOptions{}),
                                [&](const std::string&, const Screen& screen) {
                                  page.stopAt(runningHost->pollUnderWay(), screen);
                                }),
                    settings);
  runningHost = &host;
  Runtime runtime(host);
  runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
  input.lastPoll = host.pollUnderWay();
  runningHost = nullptr;
}

}  // namespace
}  // namespace kestrum

using kestrum::input;

// The page's calls into the module.
extern "C" {
EMSCRIPTEN_KEEPALIVE void kestrum_type(int character, int scanCode) {
  kestrum::typed(
      {{{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode), false}}});
}
// A data set arrives file by file; the next run plays with it.
EMSCRIPTEN_KEEPALIVE void kestrum_add_file(const char* name, const std::uint8_t* bytes, int size) {
  kestrum::arrivingFiles[name] = kestrum::FileBytes(bytes, bytes + size);
}
// The files that arrived take the place of the whole set, or (`merge`) of those files only;
// `place` says where they came from, for the words on a failure.
EMSCRIPTEN_KEEPALIVE void kestrum_use_files(int merge, const char* place) {
  input.dataPlace = place;
  auto& files = kestrum::MemoryFiles::ofPage();
  if (merge != 0) {
    files.replaceSome(std::move(kestrum::arrivingFiles));
  } else {
    files.replaceAll(std::move(kestrum::arrivingFiles));
  }
  kestrum::arrivingFiles.clear();
}
// The names of the files in memory, one a line, with the ones the game created.
EMSCRIPTEN_KEEPALIVE const char* kestrum_file_names() {
  static std::string names;
  names.clear();
  for (const auto& name : kestrum::MemoryFiles::ofPage().names()) names += name + "\n";
  return names.c_str();
}
// A file's bytes in memory, nothing (and a size of -1) for a file not there.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kestrum_file_bytes(const char* name) {
  const auto* bytes = kestrum::MemoryFiles::ofPage().find(name);
  return bytes ? bytes->data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE int kestrum_file_size(const char* name) {
  const auto* bytes = kestrum::MemoryFiles::ofPage().find(name);
  return bytes ? static_cast<int>(bytes->size()) : -1;
}
// A tap on the page or a touch button while the title or a pause waits.
EMSCRIPTEN_KEEPALIVE void kestrum_answer() {
  if (input.running) kestrum::arrived({kestrum::PlatformEvent::Kind::tap, {}, false, {}});
}
EMSCRIPTEN_KEEPALIVE void kestrum_restart() {
  input.restartRequested = true;
  kestrum::page::inputArrived();
}
// A gamepad's input by its name in browser_keys.h.
EMSCRIPTEN_KEEPALIVE void kestrum_control(const char* name) {
  const auto control = kestrum::padInputNamed(name);
  if (!control) return;
  if (const auto action = kestrum::controlAction(*control, kestrum::keyStyle)) {
    kestrum::apply(kestrum::typedKeysOf(*action));  // at the title, its answer
  } else if (input.running) {
    kestrum::arrived({kestrum::PlatformEvent::Kind::tap, {}, false, {}});  // answers the title
  }
}
EMSCRIPTEN_KEEPALIVE void kestrum_resume() {
  input.resumeRequested = true;
  kestrum::page::inputArrived();
}
EMSCRIPTEN_KEEPALIVE void kestrum_set_hidden(int hidden) {
  input.hidden = hidden != 0;
  kestrum::arrived({kestrum::PlatformEvent::Kind::visible, {}, hidden == 0, {}});
}
// The page's window got the focus or lost it: the game stands still without it, as the
// desktop's window does.
EMSCRIPTEN_KEEPALIVE void kestrum_set_focused(int focused) {
  kestrum::arrived({kestrum::PlatformEvent::Kind::focus, {}, focused != 0, {}});
}
EMSCRIPTEN_KEEPALIVE double kestrum_poll() {
  // Asleep until a key, the game still counts a poll a frame: the poll under way by now.
  return static_cast<double>(kestrum::runningHost ? kestrum::runningHost->pollUnderWay()
                                                  : input.lastPoll);
}
// The screen as last drawn, as a PNG file: its bytes, whose count kestrum_screenshot_size gives.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kestrum_screenshot() {
  kestrum::screenshot = kestrum::screenPng(input.shownPixels, input.shownPalette);
  return kestrum::screenshot.data();
}
// A compressed screenshot in two steps: the rows of the screen as it is now, for the browser to
// compress (kestrum_screen_rows_size bytes), then the PNG file around the compressed rows.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kestrum_screen_rows() {
  kestrum::snapshot = {input.shownPixels, input.shownPalette,
                       kestrum::screenRows(input.shownPixels)};
  return kestrum::snapshot.rows.data();
}
EMSCRIPTEN_KEEPALIVE int kestrum_screen_rows_size() {
  return static_cast<int>(kestrum::snapshot.rows.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kestrum_screenshot_of_rows(const std::uint8_t* zlib,
                                                                    int size) {
  const std::vector<std::uint8_t> compressed(zlib, zlib + size);
  kestrum::screenshot =
      kestrum::screenPng(kestrum::snapshot.pixels, kestrum::snapshot.palette, &compressed);
  return kestrum::screenshot.data();
}
EMSCRIPTEN_KEEPALIVE int kestrum_screenshot_size() {
  return static_cast<int>(kestrum::screenshot.size());
}
// The last game's clip as a GIF file: its bytes, whose count kestrum_clip_size gives; none
// before a game has been played.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* kestrum_clip() {
  return kestrum::clip.save().data();
}
EMSCRIPTEN_KEEPALIVE int kestrum_clip_size() {
  return static_cast<int>(kestrum::clip.save().size());
}
// Where the screen goes on a stage of this many device pixels, by the window's rule in the 4:3
// shape: six numbers, the enlargement's width and height, then the shown rectangle's x, y,
// width and height.
EMSCRIPTEN_KEEPALIVE const int* kestrum_layout(int width, int height) {
  static std::array<int, 6> numbers{};
  const kestrum::ScreenLayout fitted = kestrum::layoutScreen(width, height, true);
  numbers = {fitted.prescaledWidth, fitted.prescaledHeight, fitted.target.x,
             fitted.target.y,       fitted.target.width,    fitted.target.height};
  return numbers.data();
}
}

int main() {
  using namespace kestrum;
  keyStyle = page::flag("classic-keys") ? KeyStyle::classic : KeyStyle::modern;
  page::showLegend(legendSentences(keyStyle));
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKeyDown);
  std::optional<ScriptOptions> script;
  try {
    script = scriptFromPage();
  } catch (const AddressScriptError& error) {
    // A page has no terminal for the message: the report panel shows it.
    page::writeReport(std::string("kestrum: ") + error.what() + "\n");
    return 2;
  }
  // "?title=0" (or "no") starts the game at once, as the window's --no-title; a script in the
  // address (its keys, as the desktop's --keys file, or its stops) always does.
  const std::string titleOption = page::option("title");
  bool title =
      titleHolds(titleOption != "0" && titleOption != "no",
                 script.has_value() && script->keys.any(), script.value_or(ScriptOptions{}));
  // A page opened in a background tab starts when it is first shown: nobody would see it play.
  while (input.hidden) page::waitForInput(-1);
  for (;;) {
    input.restartRequested = false;
    input.events.clear();
    input.drawnOnce = false;  // the page cleared its screen at the end of the last run
    page::programStarted();
    input.running = true;
    runOnce(script, title);
    title = false;  // the first run's title only: "play again" and a new data set go straight on
    input.running = false;
    while (!input.restartRequested) page::waitForInput(-1);
  }
}
