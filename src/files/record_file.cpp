// Opening, reading and closing record files on the host's file system.
#include "files/record_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "os/data_file.h"
#include "os/file_errors.h"
#include "runtime/run_time_error.h"

namespace kestrum {

struct RecordFiles::OpenFile {
  int number = 0;
  DataFile file;
  std::vector<std::uint8_t> buffer;
};

RecordFiles::RecordFiles() = default;
RecordFiles::~RecordFiles() = default;
RecordFiles::RecordFiles(RecordFiles&&) noexcept = default;
RecordFiles& RecordFiles::operator=(RecordFiles&&) noexcept = default;

void RecordFiles::openRecordFile(int fileNumber, const std::string& fileName, int recordLength,
                                 Here where) {
  if (open_ || recordLength < 1) raise(ErrorCode::illegalFunctionCall, where);
  DataFile file = DataFile::openForRecords(fileName);
  if (!file.isOpen()) {
    raise(openErrorCode(file.failure(), fileName, ErrorCode::pathFileAccessError), where, fileName);
  }
  if (!file.isRegularFile()) raise(ErrorCode::pathFileAccessError, where, fileName);
  open_ = std::make_unique<OpenFile>(
      OpenFile{fileNumber, std::move(file),
               std::vector<std::uint8_t>(static_cast<std::size_t>(recordLength), 0)});
}

void RecordFiles::readRecord(int fileNumber, std::int32_t recordNumber, Here where) {
  if (!open_ || open_->number != fileNumber) raise(ErrorCode::illegalFunctionCall, where);
  if (recordNumber < 1) raise(ErrorCode::badRecordNumber, where);
  auto& buffer = open_->buffer;
  const auto position = static_cast<std::uint64_t>(recordNumber - 1) * buffer.size();
  const long got = open_->file.readAt(position, buffer.data(), buffer.size());
  if (got < 0) raise(readErrorCode(open_->file.failure()), where);
  std::fill(buffer.begin() + got, buffer.end(), std::uint8_t{0});  // past the end reads 0
}

std::uint8_t RecordFiles::recordByte() const {
  return open_ ? open_->buffer.front() : 0;
}

void RecordFiles::closeAllFiles() {
  if (!open_) return;
  // The old run-time flushed every disk buffer of the system here. The program writes nothing,
  // so there is nothing of its own to write back, and a flush could stall the game-over for as
  // long as the disk is busy with other programs' writes.
  open_.reset();
}

}  // namespace kestrum
