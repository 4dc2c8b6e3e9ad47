// Opening, reading and closing record files on the host's file system.
#include "files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/file_errors.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

bool accessRefused(int err) {
  return err == EACCES || err == EPERM || err == EROFS;
}

int openExisting(const std::string& name, int mode) {
  return ::open(name.c_str(), mode | O_CLOEXEC);
}

// Read-write first. A missing file is created empty (O_EXCL: never over another file); a refused
// one is opened read-only. The old system also tried write-only in between, which cannot serve
// a file that is only read, so that step is left out.
int openOrCreate(const std::string& name) {
  int fd = openExisting(name, O_RDWR);
  if (fd < 0 && errno == ENOENT) {
    const int created = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created < 0 && errno != EEXIST) return -1;
    if (created >= 0) ::close(created);
    fd = openExisting(name, O_RDWR);
  }
  if (fd < 0 && accessRefused(errno)) fd = openExisting(name, O_RDONLY);
  return fd;
}

}  // namespace

void RecordFiles::openRecordFile(int fileNumber, const std::string& fileName, int recordLength,
                                 Here where) {
  if (open_ || recordLength < 1) raise(ErrorCode::illegalFunctionCall, where);
  FileDescriptor descriptor(openOrCreate(fileName));
  if (!descriptor.isOpen()) {
    raise(openErrorCode(errno, fileName, ErrorCode::pathFileAccessError), where);
  }
  struct stat info {};
  if (::fstat(descriptor.get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    raise(ErrorCode::pathFileAccessError, where);
  }
  open_ = OpenFile{fileNumber, std::move(descriptor),
                   std::vector<std::uint8_t>(static_cast<std::size_t>(recordLength), 0)};
}

void RecordFiles::readRecord(int fileNumber, std::int32_t recordNumber, Here where) {
  if (!open_ || open_->number != fileNumber) raise(ErrorCode::illegalFunctionCall, where);
  if (recordNumber < 1) raise(ErrorCode::badRecordNumber, where);
  auto& buffer = open_->buffer;
  const off_t position = static_cast<off_t>(recordNumber - 1) * static_cast<off_t>(buffer.size());
  ssize_t got;
  do {
    got = ::pread(open_->descriptor.get(), buffer.data(), buffer.size(), position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) raise(readErrorCode(errno), where);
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
