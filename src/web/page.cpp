// The page's side of the bridge: each call hands over to a function of the page's script.
#include "web/page.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace kestrum::page {
namespace {

// clang-format off
EM_JS(void, pageDraw, (const std::uint8_t* rgba), { Module.page.draw(rgba); });
// The text is an address in the module's memory, and so an index into HEAPU8. slice copies the
// bytes, so the page may keep them after the C++ buffer is gone, and they stay undecoded.
EM_JS(void, pageWriteReport, (const char* text, int length), {
  Module.page.writeReport(HEAPU8.slice(text, text + length));
});
// The length bounds the read, since a string_view need not end in a zero byte.
EM_JS(void, pageShowFailureHelp, (const char* text, int length), {
  Module.page.showFailureHelp(UTF8ToString(text, length));
});
EM_JS(void, pageAnnounce, (const char* text, int length), {
  Module.page.announce(UTF8ToString(text, length));
});
EM_JS(int, pageTouchOnly, (), { return Module.page.touchOnly() ? 1 : 0; });
// The poll crosses as a double, JavaScript's own number type, which holds whole numbers exactly up
// to 2^53.
EM_JS(void, pageKeyTaken, (double poll, const char* text, int length), {
  Module.page.keyTaken(poll, HEAPU8.slice(text, text + length));
});
EM_JS(void, pageProgramEnded, (), { Module.page.programEnded(); });
EM_JS(void, pageProgramStarted, (), { Module.page.programStarted(); });
// Flags cross as 0 or 1, and the comparison gives the page a real boolean.
EM_JS(void, pageTitleShown, (int shown), { Module.page.titleShown(shown !== 0); });
EM_JS(void, pageShowPaused, (int paused, int waits), {
  Module.page.showPaused(paused !== 0, waits !== 0);
});
EM_JS(void, pageShowLegend, (const char* text, int length), {
  Module.page.showLegend(UTF8ToString(text, length));
});
EM_JS(void, pageToggleFullscreen, (), { Module.page.toggleFullscreen(); });
EM_JS(void, pageSaveScreenshot, (), { Module.page.saveScreenshot(); });
EM_JS(void, pageClipReady, (int ready), { Module.page.clipReady(ready !== 0); });
EM_JS(void, pageSaveClip, (), { Module.page.saveClip(); });
EM_JS(int, pageControlFocused, (), { return Module.page.controlFocused() ? 1 : 0; });
EM_JS(void, pageStoppedAt, (double poll), { Module.page.stoppedAt(poll); });
// Returns a malloc'd copy that the caller must free. lengthBytesUTF8 leaves out the closing zero,
// hence the + 1: "é" takes 2 bytes, so 3 are allocated.
EM_JS(char*, pageOption, (const char* name), {
  const value = Module.page.option(UTF8ToString(name));
  const size = lengthBytesUTF8(value) + 1;
  const text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
EM_JS(int, pageFlag, (const char* name), { return Module.page.flag(UTF8ToString(name)) ? 1 : 0; });
// The game's wait, unwound by Asyncify: a promise that the next input or the time resolves.
EM_ASYNC_JS(void, pageWaitForInput, (int milliseconds), {
  await new Promise((resolve) => {
    Module.inputArrived = resolve;
    if (milliseconds >= 0) {
      // An input that comes first does not cancel this timer. When it fires late, a newer wait may
      // have stored its own resolve, and the comparison keeps that one from being cleared;
      // resolving the old promise again does nothing.
      setTimeout(() => {
        if (Module.inputArrived === resolve) Module.inputArrived = null;
        resolve();
      }, milliseconds);
    }
  });
});
// A frame drawn now is the one the browser paints next: the display's pace.
EM_ASYNC_JS(void, pageWaitForAnimationFrame, (), {
  await new Promise((resolve) => { requestAnimationFrame(resolve); });
});
EM_JS(double, pageRefreshRate, (), { return Module.page.refreshRate(); });
// The resolver is cleared before it is called, so a wait is ended once. With no wait under way the
// call does nothing and is not remembered: whoever waits must check its own state first.
EM_JS(void, pageInputArrived, (), {
  const arrived = Module.inputArrived;
  Module.inputArrived = null;
  if (arrived) arrived();
});
// clang-format on

struct FreeText {
  // The text comes from _malloc, so it must go back through free, not delete.
  void operator()(char* text) const { std::free(text); }
};

}  // namespace

std::string option(const char* name) {
  // The returned string is built before this owner frees the page's copy.
  const std::unique_ptr<char, FreeText> text(pageOption(name));
  return text.get();
}

bool controlFocused() {
  return pageControlFocused() != 0;
}

bool flag(const char* name) {
  return pageFlag(name) != 0;
}

void draw(const std::uint8_t* rgba) {
  pageDraw(rgba);
}

void writeReport(std::string_view text) {
  pageWriteReport(text.data(), static_cast<int>(text.size()));
}

void showFailureHelp(std::string_view text) {
  pageShowFailureHelp(text.data(), static_cast<int>(text.size()));
}

void announce(std::string_view text) {
  pageAnnounce(text.data(), static_cast<int>(text.size()));
}

bool touchOnly() {
  return pageTouchOnly() != 0;
}

void keyTaken(std::uint64_t poll, std::string_view text) {
  pageKeyTaken(static_cast<double>(poll), text.data(), static_cast<int>(text.size()));
}

void programEnded() {
  pageProgramEnded();
}

void stoppedAt(std::uint64_t poll) {
  pageStoppedAt(static_cast<double>(poll));
}

void programStarted() {
  pageProgramStarted();
}

void titleShown(bool shown) {
  pageTitleShown(shown ? 1 : 0);
}

void showLegend(std::string_view text) {
  pageShowLegend(text.data(), static_cast<int>(text.size()));
}

// Event handlers run while the C++ stack is suspended here, so shared input state may differ on
// return. Nothing tells whether input or time ended the wait.
void waitForInput(int milliseconds) {
  pageWaitForInput(milliseconds);
}

void showPaused(bool paused, bool waitsForKey) {
  pageShowPaused(paused ? 1 : 0, waitsForKey ? 1 : 0);
}

// Browsers commonly hold back animation frames in a hidden tab, so this wait has no upper limit.
void waitForAnimationFrame() {
  pageWaitForAnimationFrame();
}

double refreshRate() {
  return pageRefreshRate();
}

void inputArrived() {
  pageInputArrived();
}

void toggleFullscreen() {
  pageToggleFullscreen();
}

void saveScreenshot() {
  pageSaveScreenshot();
}

void clipReady(bool ready) {
  pageClipReady(ready ? 1 : 0);
}

void saveClip() {
  pageSaveClip();
}

}  // namespace kestrum::page
