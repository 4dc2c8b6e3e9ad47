// kestrum-bench-data: writes the benchmarks' data set, da1.dat to da6.dat, into a directory.
//   kestrum-bench-data DIR
#include <filesystem>
#include <iostream>

#include "bench_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kestrum-bench-data DIR\n";
    return 2;
  }
  try {
    std::filesystem::create_directories(argv[1]);
    kestrum::bench::writeBenchData(argv[1]);
  } catch (const std::exception& error) {
    std::cerr << "kestrum-bench-data: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
