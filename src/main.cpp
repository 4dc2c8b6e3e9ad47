// kestrum: dodge the missile.
#include "launch.h"
#include "os/program_start.h"

int main(int argc, char** argv) {
  return kestrum::launch(kestrum::startProgram(argc, argv));
}
