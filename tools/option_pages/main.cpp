// kestrum-option-pages: writes the pages made from the option tables, for the build.
//   kestrum-option-pages completion PROGRAM OUT
//   kestrum-option-pages manual PROGRAM TEMPLATE OUT
//   kestrum-option-pages names PROGRAM
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "option_pages/option_pages.h"

namespace {

// Picks one of three jobs by the first argument and leaves the text itself to the option_pages
// functions. Two jobs write a file and the third prints names to standard output. Helpers report
// failure by throwing, and main turns that into status 1, while wrong usage gives status 2.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffer, so the test below also catches a write that fails only at the end.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string what = argc > 2 ? argv[1] : "";
    if (what == "completion" && argc == 4) {
      writeFile(argv[3], kestrum::completionScript(argv[2]));
    } else if (what == "manual" && argc == 5) {
      // The page is complete before writeFile opens OUT, so an unreadable template leaves an
      // existing OUT untouched.
      writeFile(argv[4], kestrum::manualPage(argv[2], readFile(argv[3])));
    } else if (what == "names" && argc == 3) {
      for (const auto& name : kestrum::optionNames(argv[2])) std::cout << name << "\n";
    } else {
      std::cerr << "usage: kestrum-option-pages completion PROGRAM OUT | manual PROGRAM TEMPLATE "
                   "OUT | names PROGRAM\n";
      return 2;
    }
  } catch (const std::exception& error) {
    std::cerr << "kestrum-option-pages: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
