// The title's legend, which a host writes on the rows that the title picture leaves empty.
#pragma once

#include "app/controls.h"
#include "runtime/screen.h"

namespace kestrum {

// The rows the legend takes, its lines of the game's 8x8 font spread evenly from the top. The
// game's own title picture keeps them black for it.
inline constexpr int titleLegendTop = 128;
inline constexpr int titleLegendRows = 44;

// What the title shows while it waits: `title` with the legend of `style` written on those rows,
// centred, in the standard palette's white, light grey and yellow; or `title` as it is when the
// picture has something of its own there, which the legend never covers.
Screen captionedTitle(const Screen& title, KeyStyle style, TitleStart start = TitleStart::key);
// The first row of the legend's line `line` out of `lines`.
int titleLegendLineTop(int line, int lines);

}  // namespace kestrum
