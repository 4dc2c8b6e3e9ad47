// Picks the host, runs the game on it, and turns outside failures into messages.
#include "host/launch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "files/file_descriptor.h"
#include "game/game.h"
#include "host/command_line.h"
#include "host/data_directory.h"
#include "host/headless_host.h"
#include "host/window_host.h"
#include "runtime/program_end.h"

#ifndef KESTRUM_DATA_DIR
// Used only when the build defines no directory of its own; either way the value becomes the
// argument of findDataDirectory.
#define KESTRUM_DATA_DIR "/usr/local/share/kestrum"
#endif
#ifndef KESTRUM_VERSION
#define KESTRUM_VERSION "unknown"
#endif

namespace kestrum {
namespace {

constexpr int usageFailure = 2;

// Collects the whole file before parsing it. An unreadable file and a script that does not parse
// both leave as UsageError, so launch ends with status 2 before a host is made.
std::vector<ScriptedKey> readKeyScript(const std::string& path) {
  // Reads errno at the moment it is called, so no other system call may come between the failing
  // one and this.
  auto refused = [&] {
    return UsageError("cannot read key script '" + path + "': " + std::strerror(errno));
  };
  // Read errors must not pass for the end of the file: a directory would be an empty script.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.isOpen()) throw refused();
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    // A signal can interrupt the read before it has delivered a byte; that is no failure, and the
    // read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw refused();
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  try {
    return parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    throw UsageError("key script '" + path + "', " + error.what());
  }
}

// Changes the working directory of the whole process, because the game opens its files by bare
// names such as "da5.dat". A directory named by the user must work or the start fails; a search
// that finds nothing only warns and still enters the directory it settled on.
void enterDataDirectory(const Options& options) {
  if (options.dataDirectory) {
    if (::chdir(options.dataDirectory->c_str()) != 0) {
      throw UsageError("cannot use data directory '" + *options.dataDirectory +
                       "': " + std::strerror(errno));
    }
    return;
  }
  const DataSearch search = findDataDirectory(KESTRUM_DATA_DIR);
  if (!search.found) {
    std::string places;
    for (const auto& place : search.tried) places += (places.empty() ? "" : ", ") + place;
    std::cerr << "kestrum: no data set found (looked for da5.dat in " << places << ")\n";
  }
  if (::chdir(search.directory.c_str()) != 0) {
    throw UsageError("cannot use data directory '" + search.directory +
                     "': " + std::strerror(errno));
  }
}

// Game keeps a reference to the Runtime, so the Runtime is made first and outlives it. Game::run
// never returns, so the exit status can only come from runProgram.
int runGame(Host& host) {
  Runtime runtime(host);
  return runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
}

}  // namespace

int launch(int argc, char** argv) {
  try {
    const Options options = parseCommandLine({argv + 1, argv + argc});
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    if (options.version) {
      std::cout << "kestrum " << KESTRUM_VERSION << "\n";
      return 0;
    }
    // Filled by position, so the order must match the members of ScriptOptions. The keys start
    // empty and stay so without a key script.
    ScriptOptions script{
        {}, options.dumpsAt, options.dumpEnd, options.stopAfter, options.recordFile};
    if (options.keysFile) script.keys = readKeyScript(*options.keysFile);
    // Paths given on the command line are taken from where the program was started.
    const std::string startDirectory = [] {
      char buffer[4096];
      return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
    }();
    // Started in /tmp/a, "out.png" becomes "/tmp/a/out.png"; empty and absolute paths stay as they
    // are.
    auto absolute = [&](std::string& path) {
      if (!path.empty() && path.front() != '/') path = startDirectory + "/" + path;
    };
    for (auto& [poll, paths] : script.dumpsAt) {
      for (auto& path : paths) absolute(path);
    }
    if (script.dumpEnd) absolute(*script.dumpEnd);
    if (script.recordFile) absolute(*script.recordFile);
    // Comes after the key script is read and the output paths are made absolute, since from here
    // on a relative path means one inside the data directory.
    enterDataDirectory(options);

    if (options.headless) {
      HeadlessHost host(std::move(script));
      return runGame(host);
    }
    auto host = makeWindowHost(options, std::move(script), startDirectory);
    return runGame(*host);
  } catch (const UsageError& error) {
    std::cerr << "kestrum: " << error.what() << "\nTry 'kestrum --help' for more information.\n";
    return usageFailure;
  } catch (const std::exception& error) {
    std::cerr << "kestrum: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace kestrum
