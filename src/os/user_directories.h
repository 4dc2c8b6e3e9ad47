// Where this user's settings and the program's remembered state are kept.
#pragma once

#include <string>

namespace kestrum {

// $XDG_CONFIG_HOME/kestrum, else ~/.config/kestrum; empty when neither is known.
std::string configDirectory();
// $XDG_STATE_HOME/kestrum, else ~/.local/state/kestrum; empty when neither is known.
std::string stateDirectory();

// The home folder; empty when it is not known as a full path.
std::string homeDirectory();
// Where this user keeps pictures, with kestrum under it: the XDG pictures directory named in
// $XDG_CONFIG_HOME/user-dirs.dirs (by default ~/.config/user-dirs.dirs), else ~/Pictures;
// empty when no home is known. The folder may not exist yet.
std::string picturesDirectory();

// Whether the home folder is there but belongs to another user than the one this program runs
// as (root run with a user's environment): nothing of this program's is then made in it, nor in
// the other folders that user's settings name.
bool homeIsAnotherUsers();

// A note for the user when a variable that would name these places is set but not usable (a
// relative HOME would put them under whatever the current directory is); empty otherwise.
std::string userDirectoriesNote();

// Where the config file and the remembered window's file are, in words, for --help and the
// config file's comments.
std::string configFileInWords();
std::string stateFileInWords();

}  // namespace kestrum
