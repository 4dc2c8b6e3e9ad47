// Picture files with any header and any length, loaded into a screen that lies between canaries
// and unmapped pages: the load stores exactly the data bytes that fall inside the pixel memory,
// touches nothing else, fails only for a file that ends early, and leaves no file open.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "files/picture_file.h"
#include "fuzz_support.h"
#include "runtime/run_time_error.h"

namespace {

using namespace kestrum;
using fuzzing::check;

constexpr std::uint32_t pixelMemoryStart = std::uint32_t{screenSegment} * 16;
constexpr std::uint8_t canary = 0xA5;

struct Guarded {
  std::array<std::uint8_t, 512> before;
  Screen screen;
  std::array<std::uint8_t, 512> after;
};

// A Guarded that ends right at an unmapped page and starts a few pages after another one.
class GuardedScreen {
 public:
  GuardedScreen() {
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    inner_ = (sizeof(Guarded) + page - 1) / page * page;
    size_ = inner_ + 2 * page;
    void* mapping =
        ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) fuzzing::broken("mmap");
    base_ = static_cast<std::uint8_t*>(mapping);
    if (::mprotect(base_, page, PROT_NONE) != 0 ||
        ::mprotect(base_ + page + inner_, page, PROT_NONE) != 0) {
      fuzzing::broken("mprotect");
    }
    guarded_ =
        std::construct_at(reinterpret_cast<Guarded*>(base_ + page + inner_ - sizeof(Guarded)));
  }
  Guarded& operator*() { return *guarded_; }

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t inner_ = 0;
  std::size_t size_ = 0;
  Guarded* guarded_ = nullptr;
};

// Every part of the screen set to a value of its own, so that any stray store shows.
const Guarded& pristine() {
  static const Guarded guarded = [] {
    Guarded g;
    g.before.fill(canary);
    g.after.fill(canary);
    Screen& s = g.screen;
    s.mode = DisplayMode::graphics;
    for (std::size_t i = 0; i < s.pixels.size(); ++i) {
      s.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    }
    for (std::size_t e = 0; e < s.palette.size(); ++e) {
      s.palette[e] = {static_cast<std::uint8_t>(e % 64), static_cast<std::uint8_t>(e / 4),
                      static_cast<std::uint8_t>((e * 5) % 64)};
    }
    s.foreground = 9;
    s.background = 4;
    s.cursor = {7, 11};
    return g;
  }();
  return guarded;
}

void fill(Guarded& g, std::uint16_t memorySegment) {
  g = pristine();
  g.screen.memorySegment = memorySegment;
}

bool sameOutsidePixels(const Guarded& a, const Guarded& b) {
  const Screen& x = a.screen;
  const Screen& y = b.screen;
  return a.before == b.before && a.after == b.after && x.mode == y.mode && x.palette == y.palette &&
         x.foreground == y.foreground && x.background == y.background && x.cursor == y.cursor &&
         x.memorySegment == y.memorySegment && x.sequencer == y.sequencer;
}

std::uint16_t word(const std::uint8_t* data, int at) {
  return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// Loads the file as the game does, or with an explicit offset into the recorded segment, and
// checks the screen against what the bytes must do.
void loadAndCheck(GuardedScreen& target, const std::uint8_t* data, std::size_t size,
                  bool explicitOffset) {
  // The recorded segment and the explicit offset come from the header too, shifted by the
  // marker, so that the two ways of loading see different windows of the same bytes.
  const bool hasHeader = size >= PictureHeader::size;
  const std::uint16_t segment = hasHeader ? word(data, 1) : screenSegment;
  const std::uint16_t offset = hasHeader ? static_cast<std::uint16_t>(word(data, 3) + data[0]) : 0;
  fill(*target, segment);
  Guarded expected = *target;

  bool fails = !hasHeader;
  if (hasHeader) {
    const std::uint16_t length = word(data, 5);
    const std::uint32_t start = explicitOffset ? std::uint32_t{segment} * 16 + offset
                                               : std::uint32_t{segment} * 16 + word(data, 3);
    const std::size_t present = std::min<std::size_t>(length, size - PictureHeader::size);
    for (std::size_t k = 0; k < present; ++k) {
      const std::uint32_t address = start + static_cast<std::uint32_t>(k);
      if (address >= pixelMemoryStart && address < pixelMemoryStart + pixelCount) {
        expected.screen.pixels[address - pixelMemoryStart] = data[PictureHeader::size + k];
      }
    }
    fails = present < length;
  }

  const fuzzing::Descriptors descriptors;
  bool failed = false;
  try {
    if (explicitOffset) {
      loadPicture((*target).screen, "da1.dat", offset);
    } else {
      loadPicture((*target).screen, "da1.dat");
    }
  } catch (const RunTimeError& error) {
    check(error.code() == ErrorCode::badFileMode, "a load failed with another error than 54");
    failed = true;
  }
  check(failed == fails, "the load failed when it should not, or the other way round");
  check(descriptors.unchanged(), "the load left its file open");
  check(sameOutsidePixels(*target, expected), "the load wrote outside the pixel memory");
  check((*target).screen.pixels == expected.screen.pixels,
        "the pixels are not the data bytes where the header puts them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GuardedScreen screen;
  fuzzing::writeScratchFile("da1.dat", data, size);
  loadAndCheck(screen, data, size, false);
  loadAndCheck(screen, data, size, true);
  return 0;
}
