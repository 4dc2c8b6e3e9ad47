// kestrum-pic clip: a key script or a recording played on a data set, as an animated GIF. The
// run is the game's own headless run, in this process, with the game's clip writer.
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "app/key_script_file.h"
#include "app/quoted.h"
#include "clip/clip_writer.h"
#include "data_files/tool_error.h"
#include "game/game.h"
#include "os/start_directory.h"
#include "picture_tool/clip_command.h"
#include "runtime/program_end.h"

namespace kestrum {

void makeClip(const std::string& keysFile, const std::string& out, const ClipRun& run) {
  const std::string here = currentDirectory().value_or(".");
  const std::string keys = pathFrom(here, keysFile);
  // The data directory is entered as the game enters it, by the name given; the inputs are
  // then named from the directory it turned out to be.
  const std::string given = run.dataDirectory.value_or(".");
  std::string why;
  if (!enterDirectory(given, why)) {
    throw ToolError("cannot use data directory " + inQuotes(given) + ": " + why);
  }
  const std::string data = currentDirectory().value_or(given);
  ScriptOptions script;
  script.keys = readKeyScriptFile(keys);
  script.clip.file = pathFrom(here, out);
  script.clip.start = [](const std::string& path, const ClipOptions& options,
                         const OutputRules& rules) {
    return std::make_unique<ClipWriter>(path, options, rules);
  };
  // The clip may not take the place of anything the run reads.
  script.outputRules.inputs.push_back(keys);
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat", "da6.dat"}) {
    script.outputRules.inputs.push_back(pathFrom(data, name));
  }
  script.outputRules.replaceProtected = run.force;
  // The tool has no --stop-after: a run that waits at the end of its keys is ended there.
  script.speaker = "kestrum-pic";
  script.waitHint = "the clip ends with the screen it waited at";

  HeadlessHost host(std::move(script), {});
  Runtime runtime(host);
  runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
}

}  // namespace kestrum
