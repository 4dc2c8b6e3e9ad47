// The commands of kestrum-pic, each taking its own arguments after the command's name.
#pragma once

#include <string>
#include <vector>

namespace kestrum {

using Arguments = std::vector<std::string>;

// Each throws CommandLineError for arguments it cannot use and ToolError for bad input.
void pictureToPng(const Arguments& arguments);
void pictureFromPng(const Arguments& arguments);
void paletteToGpl(const Arguments& arguments);
void paletteFromGpl(const Arguments& arguments);
void paletteFromPng(const Arguments& arguments);
void describeFile(const Arguments& arguments);
void clipOfKeys(const Arguments& arguments);

}  // namespace kestrum
