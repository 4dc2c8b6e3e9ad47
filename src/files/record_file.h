// The record-file service through which the palette file is read, one byte per record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/here.h"

namespace kestrum {

class RecordFiles {
 public:
  RecordFiles();
  ~RecordFiles();
  RecordFiles(RecordFiles&&) noexcept;
  RecordFiles& operator=(RecordFiles&&) noexcept;
  RecordFiles(const RecordFiles&) = delete;
  RecordFiles& operator=(const RecordFiles&) = delete;

  // Opens for reading and writing, creating a missing file empty; a file that may not be
  // written is opened for reading only. An existing file is never truncated or changed.
  void openRecordFile(int fileNumber, const std::string& fileName, int recordLength,
                      Here where = Here::current());
  // Fetches record n (from 1) into the record buffer; past the end of the file it reads zeros.
  void readRecord(int fileNumber, std::int32_t recordNumber, Here where = Here::current());
  std::uint8_t recordByte() const;
  void closeAllFiles();

  bool anyOpen() const { return open_ != nullptr; }

 private:
  // The file and its record buffer, in the source file: the OS layer's file is this library's
  // own business, and its users do not see the OS layer through it.
  struct OpenFile;
  std::unique_ptr<OpenFile> open_;
};

}  // namespace kestrum
