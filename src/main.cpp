// kestrum: dodge the missile.
#include "launch.h"

int main(int argc, char** argv) {
  return kestrum::launch(argc, argv);
}
