// Message texts and call-site locations of run-time errors.
#include "runtime/run_time_error.h"

#include <cstdio>
#include <string>

namespace kestrum {

std::string_view messageText(ErrorCode code) {
  switch (code) {
    case ErrorCode::illegalFunctionCall:
      return "Illegal function call";
    case ErrorCode::overflow:
      return "Overflow";
    case ErrorCode::fileNotFound:
      return "File not found";
    case ErrorCode::badFileMode:
      return "Bad file mode";
    case ErrorCode::deviceIoError:
      return "Device I/O error";
    case ErrorCode::badRecordNumber:
      return "Bad record number";
    case ErrorCode::permissionDenied:
      return "Permission denied";
    case ErrorCode::diskNotReady:
      return "Disk not ready";
    case ErrorCode::diskMediaError:
      return "Disk-media error";
    case ErrorCode::pathFileAccessError:
      return "Path/File access error";
    case ErrorCode::pathNotFound:
      return "Path not found";
  }
  // Reached only by a value that has no case above, such as a number cast to the enum.
  return "Unprintable error";
}

CallSite CallSite::of(const Here& where) {
  std::string_view file = where.file_name();
  // "src/runtime/screen.cpp" is hashed as "screen.cpp", so files of the same name in different
  // directories share a segment.
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  // FNV-1a of the file's own name, so the value does not depend on where the tree was built.
  std::uint32_t hash = 2166136261u;
  // The unsigned char keeps bytes above 127 from being sign-extended into the hash.
  for (unsigned char c : file) hash = (hash ^ c) * 16777619u;
  return {static_cast<std::uint16_t>(hash ^ (hash >> 16)),
          static_cast<std::uint16_t>(where.line())};
}

std::string CallSite::text() const {
  // Four digits, a colon, four digits and the closing zero; 16-bit fields never need more.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", segment, offset);
  return buffer;
}

const char* RunTimeError::what() const noexcept {
  // Works as a C string only because messageText returns views of whole literals, which end in a
  // zero and outlive the error.
  return messageText(code_).data();
}

void raise(ErrorCode code, const Here& where) {
  throw RunTimeError(code, CallSite::of(where));
}

void raise(ErrorCode code, const Here& where, const std::string& file) {
  // The error holds its own copy of the name, which stays valid while the caller's string is
  // unwound.
  throw RunTimeError(code, CallSite::of(where), file);
}

}  // namespace kestrum
