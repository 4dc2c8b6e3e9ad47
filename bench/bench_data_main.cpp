// kestrum-bench-data: writes the benchmarks' data set, da1.dat to da6.dat, into a directory.
//   kestrum-bench-data DIR
#include <filesystem>
#include <iostream>

#include "support/data_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kestrum-bench-data DIR\n";
    return 2;
  }
  try {
    kestrum::test_support::writeDataFiles(argv[1], kestrum::test_support::patternDataSet());
  } catch (const std::exception& error) {
    std::cerr << "kestrum-bench-data: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
