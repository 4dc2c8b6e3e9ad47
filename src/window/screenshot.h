// PrintScreen: the screen saved as an indexed PNG, in the shape the window shows it, in the
// folder where the player looks for pictures.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "png/png_image.h"
#include "runtime/screen.h"

namespace kestrum {

// How a screenshot shows the screen: `scale` times 320x240 in the 4:3 shape (320x200 with
// square pixels), each pixel repeated whole, so the picture keeps the screen's own palette
// indices. Scale 1 without the 4:3 shape is the screen pixel for pixel, as the dumps are.
struct ScreenshotShape {
  int scale = 1;
  bool fourByThree = false;
  friend bool operator==(const ScreenshotShape&, const ScreenshotShape&) = default;
};

// The largest scale a screenshot is taken at: a larger window gets the picture at this scale.
inline constexpr int largestScreenshotScale = 8;

// The shape of a screenshot of a window that shows the screen `shownWidth` pixels wide: its
// whole-number scale, from 1 to largestScreenshotScale.
ScreenshotShape shapeAsShown(int shownWidth, bool fourByThree);

// The screen in that shape. In the 4:3 shape each picture row shows the screen row under its
// centre, so the rows shown once more than the others are spread evenly down the picture (at
// scale 5 every row is six rows tall).
IndexedImage screenshotImage(const Screen& screen, ScreenshotShape shape);

// Where screenshots and clips go: the start directory, except for a program started from the
// desktop (no terminal, and started in the home folder or in "/", where a desktop starts
// programs), whose pictures go to `pictures`. `home` and `pictures` may be empty when unknown.
std::filesystem::path screenshotDirectory(const std::filesystem::path& startDirectory,
                                          bool fromTerminal, const std::filesystem::path& home,
                                          const std::filesystem::path& pictures);

// Whether `directory` is the user's pictures folder's kestrum, which is written as the user's
// own folders are (OutputRules::ownFolder): never through a link, nor into another's folder.
bool isPicturesFolder(const std::filesystem::path& directory);

// kestrum-YYYYMMDD-HHMMSS.png (or another extension: F9's clips) in `directory`; when that is
// taken, -2, -3 and so on before the extension, the first that `taken` says is free. Throws
// FileError when the first thousand are all taken.
std::filesystem::path screenshotPath(const std::filesystem::path& directory,
                                     const std::tm& localTime,
                                     const std::function<bool(const std::filesystem::path&)>& taken,
                                     const std::string& extension = ".png");

// Saves the screen as an indexed PNG in this shape and returns where; `directory` is made when
// it is not there (the pictures folder's as isPicturesFolder says). Throws on a write failure.
std::filesystem::path saveScreenshot(const Screen& screen, const std::filesystem::path& directory,
                                     ScreenshotShape shape = {});

}  // namespace kestrum
