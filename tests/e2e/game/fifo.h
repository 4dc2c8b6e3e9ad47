// Writing to the game through a FIFO, which shows what it opens and when (POSIX only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kestrum::testing {

// Opens a FIFO for writing as soon as a reader has opened it; -1 after `timeoutSeconds`.
int openFifoForWriting(const std::filesystem::path& fifo, int timeoutSeconds = 30);
// Writes all of `bytes`; false when the reader went away.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size);

}  // namespace kestrum::testing
