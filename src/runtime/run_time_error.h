// Numbered run-time errors: the one way a service fails.
#pragma once

#include "runtime/here.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace kestrum {

enum class ErrorCode : std::uint16_t {
  illegalFunctionCall = 5,
  overflow = 6,
  fileNotFound = 53,
  badFileMode = 54,
  deviceIoError = 57,
  badRecordNumber = 63,
  permissionDenied = 70,
  diskNotReady = 71,
  diskMediaError = 72,
  pathFileAccessError = 75,
  pathNotFound = 76,
};

// The fixed message text of a code, as the report prints it.
std::string_view messageText(ErrorCode code);

// Where a failing service was called from, printed as SSSS:OOOO. The program has no segments,
// so the segment is a hash of the calling source file and the offset its line: the same call in
// the same build always prints the same location.
struct CallSite {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  static CallSite of(const Here& where);
  std::string text() const;
  friend bool operator==(const CallSite&, const CallSite&) = default;
};

class RunTimeError : public std::exception {
 public:
  RunTimeError(ErrorCode code, CallSite site, std::string file = {})
      : code_(code), site_(site), file_(std::move(file)) {}
  ErrorCode code() const { return code_; }
  CallSite site() const { return site_; }
  // The file the failing service was given, when it was given one. The report never shows it,
  // as the old one did not; the program's own words on the failure do.
  const std::string& file() const { return file_; }
  const char* what() const noexcept override;

 private:
  ErrorCode code_;
  CallSite site_;
  std::string file_;
};

[[noreturn]] void raise(ErrorCode code, const Here& where);
// The same for a service that was working on the file `file`.
[[noreturn]] void raise(ErrorCode code, const Here& where, const std::string& file);

// Thrown by the program end and by a host that must stop the run (window closed, signal,
// --stop-after): it unwinds to the top, where the program ends with exit code 0.
struct ProgramEnd {};

}  // namespace kestrum
