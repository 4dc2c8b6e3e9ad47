// The drawing services of the screen in its 320x200 graphics mode.
#pragma once

#include <cstdint>

#include "runtime/here.h"
#include "runtime/screen.h"
#include "runtime/sprite.h"

namespace kestrum {

// The mode's defaults: every pixel 0, the standard palette, colours 15 on 0, cursor home.
void resetGraphicsMode(Screen& screen);
void clearGraphicsScreen(Screen& screen);

// Points outside the screen are skipped without error.
void plotPoint(Screen& screen, float column, float row, Here where = Here::current());
void plotPoint(Screen& screen, float column, float row, std::int16_t colour,
               Here where = Here::current());

// Error 5 when the rectangle needs more bytes than the sprite holds; the sprite is left as it was.
void captureSprite(const Screen& screen, Sprite& sprite, std::int16_t column1, std::int16_t row1,
                   std::int16_t column2, std::int16_t row2, Here where = Here::current());

// Action 3 replaces, colour 0 included. Error 5 when the image would not lie wholly on the screen.
void drawSprite(Screen& screen, const Sprite& sprite, float column, float row, std::int16_t action,
                Here where = Here::current());

// colour = red + 256 x green + 65536 x blue; error 5 on a level above 63 or bits 24 to 31 set.
void setPaletteEntry(Screen& screen, std::int16_t attribute, std::int32_t colour,
                     Here where = Here::current());

}  // namespace kestrum
