// Numbered run-time errors: the one way a service fails.
#pragma once

#include "runtime/here.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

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
  RunTimeError(ErrorCode code, CallSite site) : code_(code), site_(site) {}
  ErrorCode code() const { return code_; }
  CallSite site() const { return site_; }
  const char* what() const noexcept override;

 private:
  ErrorCode code_;
  CallSite site_;
};

[[noreturn]] void raise(ErrorCode code, const Here& where);

// Thrown by the program end and by a host that must stop the run (window closed, signal,
// --stop-after): it unwinds to the top, where the program ends with exit code 0.
struct ProgramEnd {};

}  // namespace kestrum
