// One write of the output-file tables, shared by the suite of every system and the POSIX one:
// the bytes written to "out" or the refusal expected, and never a temporary file left.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "os/output_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// Writes "new" to `dir`/out with `rules` (their inputs named inside `dir`); true when it was
// written, false when it was refused with a message holding `refusal`.
inline bool writeOutputTarget(const TempDir& dir, OutputRules rules,
                              const std::optional<std::string>& refusal) {
  const std::size_t before = entriesIn(dir.path());
  for (auto& input : rules.inputs) input = (dir / input).string();
  bool written = false;
  try {
    writeOutputFile((dir / "out").string(), Bytes{'n', 'e', 'w'}, rules);
    EXPECT_FALSE(refusal) << "not refused";
    written = true;
  } catch (const FileError& error) {
    EXPECT_TRUE(refusal) << error.what();
    if (refusal) {
      EXPECT_NE(std::string(error.what()).find(*refusal), std::string::npos) << error.what();
    }
  }
  // Never a temporary file left; a missing target is the one new name.
  EXPECT_LE(entriesIn(dir.path()), before + 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".out."), std::string::npos) << entry.path();
  }
  return written;
}

}  // namespace kestrum::test_support
