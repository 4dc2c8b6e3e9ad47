// The craft and the missile, drawn pixel by pixel: at their sizes shapes would blur.
#include "dataset/craft.h"

#include <map>
#include <stdexcept>
#include <string_view>

#include "dataset/standard_colours.h"

namespace kestrum::art {
namespace {

// Turns small drawings written as text into canvases. Each string is a row of pixels, and this
// legend says which colour a character stands for. craftPixels and missilePixels hold nothing but
// their rows and leave the checking and plotting to fromRows, so a new colour needs an entry here
// first.
const std::map<char, std::uint8_t> legend{
    {'.', ega::black},     {'W', ega::white},     {'L', ega::lightGrey}, {'D', ega::darkGrey},
    {'C', ega::lightCyan}, {'c', ega::cyan},      {'R', ega::lightRed},  {'r', ega::red},
    {'Y', ega::yellow},    {'B', ega::lightBlue}, {'b', ega::blue}};

Canvas fromRows(std::initializer_list<std::string_view> rows) {
  // The first row sets the width for the whole drawing, so there must be at least one row.
  const int width = static_cast<int>(rows.begin()->size());
  Canvas canvas(width, static_cast<int>(rows.size()));
  int y = 0;
  for (std::string_view row : rows) {
    if (static_cast<int>(row.size()) != width) throw std::logic_error("ragged pixel art");
    // A character that is not in the legend makes at() throw, so a typing slip stops the drawing
    // instead of leaving a wrong pixel.
    for (int x = 0; x < width; ++x) canvas.plot(x, y, legend.at(row[x]));
    ++y;
  }
  return canvas;
}

}  // namespace

// To widen the craft, lengthen every row alike, with dots where nothing is to show.
Canvas craftPixels() {
  return fromRows({
      "......WWL..........................................",
      "......WLRD.........................WWWc............",
      "......WLLLD......................WCCCCCc...........",
      "....DWWWWWWWWWWWWWWWWWWWWWWWWWWWcCCCCCCCcWW........",
      "..DDLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLWWWW...",
      "YRDDLRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRLLLLLWWW",
      "YrDDLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLDDD....",
      "..DDDDDLLLLLLLLLLLLLLLLLLLLLLLLDDDDDDDDDDDDD.......",
      "..........DWLLLLLLLLLLLLLLDD.......................",
      "..........DDDDDDDDDDDDD............................",
  });
}

Canvas missilePixels() {
  return fromRows({
      "..........W...",
      ".........WLD..",
      "........WLLD..",
      "..RWWWWWWWWD..",
      "RRRLLLLLLLLLRY",
      "..rDDDDDDDDD..",
      "........DLLD..",
      ".........DLD..",
      "..........D...",
  });
}

}  // namespace kestrum::art
