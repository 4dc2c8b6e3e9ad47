// The record-file service through which the palette file is read, one byte per record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/data_file.h"
#include "runtime/here.h"

namespace kestrum {

class RecordFiles {
 public:
  // Opens for reading and writing, creating a missing file empty; a file that may not be
  // written is opened for reading only. An existing file is never truncated or changed.
  void openRecordFile(int fileNumber, const std::string& fileName, int recordLength,
                      Here where = Here::current());
  // Fetches record n (from 1) into the record buffer; past the end of the file it reads zeros.
  void readRecord(int fileNumber, std::int32_t recordNumber, Here where = Here::current());
  std::uint8_t recordByte() const;
  void closeAllFiles();

  bool anyOpen() const { return open_.has_value(); }

 private:
  struct OpenFile {
    int number = 0;
    DataFile file;
    std::vector<std::uint8_t> buffer;
  };
  std::optional<OpenFile> open_;
};

}  // namespace kestrum
