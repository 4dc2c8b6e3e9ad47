// From the command line to a finished run: options, data directory, host, game.
#pragma once

namespace kestrum {

int launch(int argc, char** argv);

}  // namespace kestrum
