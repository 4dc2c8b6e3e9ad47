// Output files with CreateFileW, WriteFile and MoveFileExW (rename on Windows never replaces a
// file). Files are the same when their volume and file index are; a name is compared as
// Windows compares them, without regard to case.
#include "os/output_file.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

#include "os/whole_file.h"
#include "os/windows/handle.h"
#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void fail(DWORD error = ::GetLastError()) {
  throw FileError(systemMessage(error));
}

// What is at a name, looked at without opening it for reading or writing.
struct Found {
  bool exists = false;
  bool onDisk = false;  // a file or a directory, not a device or a pipe
  BY_HANDLE_FILE_INFORMATION info{};
  bool isDirectory() const { return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

Found look(const std::string& path) {
  Handle file(::CreateFileW(widen(path).c_str(), 0, shareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // The console (CON) is opened only for what it is used for: as an output, for writing.
  if (!file.isOpen() && ::GetLastError() == ERROR_INVALID_HANDLE) {
    file.reset(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                             0, nullptr));
  }
  Found found;
  if (!file.isOpen()) {
    const DWORD error = ::GetLastError();
    // A missing folder on the way is found when the file is made, with its own reason.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return found;
    fail(error);
  }
  found.exists = true;
  found.onDisk = ::GetFileType(file.get()) == FILE_TYPE_DISK;
  if (found.onDisk && !::GetFileInformationByHandle(file.get(), &found.info)) fail();
  return found;
}

bool sameFile(const Found& a, const Found& b) {
  return a.onDisk && b.onDisk && a.info.dwVolumeSerialNumber == b.info.dwVolumeSerialNumber &&
         a.info.nFileIndexHigh == b.info.nFileIndexHigh &&
         a.info.nFileIndexLow == b.info.nFileIndexLow;
}

std::wstring absoluteName(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path given(widen(path));
  const auto absolute = std::filesystem::absolute(given, ignored);
  return (absolute.empty() ? given : absolute).lexically_normal().make_preferred().native();
}

bool sameName(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// Refuses `target` when it is one of `inputs`, as the same file or, when missing, by name.
void refuseInputs(const std::string& target, const std::vector<std::string>& inputs) {
  const Found out = look(target);
  const std::wstring name = absoluteName(target);
  for (const auto& input : inputs) {
    const bool same = out.exists ? sameFile(look(input), out) : sameName(absoluteName(input), name);
    if (same) throw FileError("it is also a file that this run reads");
  }
}

// "C:\games\" of "C:\games\out.png", "C:" of "C:out.png", "" of "out.png".
std::size_t directoryLength(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  if (slash != std::string::npos) return slash + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

HANDLE openTemporary(const std::string& target, std::string& temporary) {
  const std::size_t split = directoryLength(target);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    temporary = target.substr(0, split) + "." + target.substr(split) + "." + suffix;
    // CREATE_NEW under a random name: never someone else's file.
    const HANDLE file = ::CreateFileW(widen(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      temporary.clear();
      fail(error);
    }
  }
  temporary.clear();
  fail(ERROR_FILE_EXISTS);
}

// Whether `target` is still the file open as the stored handle `held`.
bool holdsName(int held, const std::string& target) {
  Found mine;
  mine.exists = mine.onDisk = true;
  if (!::GetFileInformationByHandle(handleOfStored(held), &mine.info)) return false;
  return sameFile(look(target), mine);
}

HANDLE openChecked(const std::string& path, DWORD disposition) {
  const HANDLE file =
      ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail();
  return file;
}

}  // namespace

bool writesOnto(const std::string& output, const std::string& file) {
  const Found out = look(output);
  if (out.exists && !out.onDisk) return false;  // a device: written as it is, replacing nothing
  if (out.exists) return sameFile(look(file), out);
  return sameName(absoluteName(output), absoluteName(file));
}

OutputFile::OutputFile(const std::string& path, const OutputRules& rules)
    : target_(path), inputs_(rules.inputs), newOnly_(rules.newOnly) {
  if (path.empty()) fail(ERROR_FILE_NOT_FOUND);
  if (rules.ownFolder) {
    // The profile's folders are the user's own, and links are rare there and need a privilege
    // to make: the folders are made as they are named, and a failure is the file's to say.
    std::error_code notMade;
    std::filesystem::create_directories(std::filesystem::path(widen(path)).parent_path(), notMade);
  }
  if (rules.newOnly) {
    // The attributes of the name itself: a link, even a dangling one, takes the name.
    if (::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES) {
      throw NameTakenError("the name is taken");
    }
    refuseInputs(target_, inputs_);
    // The name is this run's from now on: an empty file holds it until the file is complete.
    const HANDLE held = ::CreateFileW(widen(path).c_str(), GENERIC_READ, shareAll, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
        throw NameTakenError("the name is taken");
      }
      fail(error);
    }
    held_ = storedHandle(held);
    try {
      handle_ = storedHandle(openTemporary(target_, temporary_));
    } catch (...) {
      discard();  // a constructor that throws leaves no destructor to do it
      throw;
    }
    newFile_ = true;
    return;
  }
  const Found found = look(path);
  // The program's own file: a link there is replaced, never followed, as any link is here; the
  // profile's folders are the user's own, so there is no owner to look at.
  if (rules.ownFile && found.exists && !found.onDisk) throw FileError("it is not a regular file");
  if (!found.exists) {
    refuseInputs(target_, inputs_);
    // CREATE_NEW: a name that was taken meanwhile is not written through.
    if (rules.inPlace) {
      handle_ = storedHandle(openChecked(target_, CREATE_NEW));
      return;
    }
    handle_ = storedHandle(openTemporary(target_, temporary_));
    newFile_ = true;
    return;
  }
  if (found.onDisk && found.isDirectory()) throw FileError("Is a directory");
  refuseInputs(path, inputs_);
  if (!found.onDisk) {
    // A device (NUL, a console) or a pipe is written as it is.
    handle_ = storedHandle(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, shareAll, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
    if (handle_ < 0) fail();
    return;
  }
  if (!rules.replaceProtected) {
    if ((found.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
      throw ProtectedFileError("the file is read-only");
    }
    if (found.info.nNumberOfLinks > 1) {
      throw ProtectedFileError("the file has other hard links, which would keep the old bytes");
    }
  }
  if (rules.inPlace) {
    handle_ = storedHandle(openChecked(target_, TRUNCATE_EXISTING));
    return;
  }
  handle_ = storedHandle(openTemporary(target_, temporary_));
}

// No folder is held open here: names are used as given.
void OutputFile::closeFolder() noexcept {}

void OutputFile::discard() noexcept {
  if (handle_ >= 0) ::CloseHandle(handleOfStored(std::exchange(handle_, -1)));
  // Only the files this object made are removed: the name it held too, while still its own.
  if (!temporary_.empty()) ::DeleteFileW(widen(std::exchange(temporary_, {})).c_str());
  if (held_ >= 0) {
    bool ours = false;
    try {
      ours = holdsName(held_, target_);
    } catch (...) {
      ours = false;
    }
    ::CloseHandle(handleOfStored(std::exchange(held_, -1)));
    if (ours) ::DeleteFileW(widen(target_).c_str());
  }
}

void OutputFile::write(std::span<const std::uint8_t> bytes) {
  if (handle_ < 0) fail(ERROR_INVALID_HANDLE);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1U << 30));
    DWORD put = 0;
    if (!::WriteFile(handleOfStored(handle_), bytes.data() + done, want, &put, nullptr)) fail();
    if (put == 0) fail(ERROR_DISK_FULL);
    done += put;
  }
}

void OutputFile::commit() {
  if (handle_ < 0) fail(ERROR_INVALID_HANDLE);
  if (!Handle(handleOfStored(std::exchange(handle_, -1))).close()) fail();
  if (temporary_.empty()) return;
  // The name may have been taken while the file was written (the game makes its palette file).
  refuseInputs(target_, inputs_);
  if (newOnly_) {
    // In place of the empty file that held the name, while it is still this object's.
    if (!holdsName(held_, target_)) throw NameTakenError("the name is taken");
    ::CloseHandle(handleOfStored(std::exchange(held_, -1)));
    if (!::MoveFileExW(widen(temporary_).c_str(), widen(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING)) {
      fail();
    }
    temporary_.clear();
    return;
  }
  const Found now = look(target_);
  if (now.exists && (!now.onDisk || now.isDirectory())) fail(ERROR_ALREADY_EXISTS);
  const std::wstring from = widen(temporary_), to = widen(target_);
  // A read-only file is only replaced when that was asked for; the replacement then gets the
  // replaced file's attributes, read-only among them, as it would keep its mode on POSIX.
  const DWORD attributes = now.exists ? now.info.dwFileAttributes : 0;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD error = ::GetLastError();
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) ::SetFileAttributesW(to.c_str(), attributes);
    fail(error);
  }
  temporary_.clear();
  if (now.exists) ::SetFileAttributesW(to.c_str(), attributes);
}

}  // namespace kestrum
