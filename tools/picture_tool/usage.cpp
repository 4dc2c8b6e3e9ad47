// The help text of kestrum-pic.
#include "picture_tool/usage.h"

namespace kestrum {

std::string pictureToolUsage() {
  return R"(Usage: kestrum-pic COMMAND ARGUMENT...
Converts the game's picture files (da1.dat to da5.dat) and palette file (da6.dat) to and from
files that ordinary image editors read and write.

Pictures:
  to-png PICTURE.dat OUT.png [--palette da6.dat] [--scale N]
        an indexed PNG of the picture as the game shows it, in the standard colours of the
        320x200 mode unless a palette file is given; --scale N (1 to 8) makes each pixel
        N by N, for previews
  from-png IN.png OUT.dat
        an 8-bit indexed PNG of 320x200 pixels becomes a whole-screen picture file; its
        palette indices are kept as they are and its colours are not used

Palettes:
  palette to-gpl da6.dat OUT.gpl      a text palette with 8-bit levels, for image editors
  palette from-gpl IN.gpl OUT.dat     a text palette becomes a palette file
  palette from-png IN.png OUT.dat     the colours of an indexed PNG become a palette file
        8-bit levels are shifted down to the 6 bits of the palette file; entries that the
        source does not have are black

  info FILE     what a picture file's header says (segment, offset, length, file size) and
                whether it is a whole-screen picture, or what a palette file holds

  --force       let a conversion replace an OUT file that is read-only or has other hard
                links (without it such a file is refused); the output may never be one of
                the command's own input files
  --help        show this text

OUT is written under a private temporary name beside it and renamed when complete, keeping
the permissions of the file it replaces; a symbolic link is followed, and a device or FIFO
(/dev/stdout) is written directly.

The palette file holds 256 entries of blue, green and red levels from 0 to 63. Keep entries
0 to 15 as the standard colours: the sprites and the stars use them in every game.
Nothing is written when the input is refused. Exit status: 0 on success, 1 for bad input or
an output that cannot be written (standard output included: "write error"), 2 for a bad
command line.
)";
}

}  // namespace kestrum
