// kestrum: dodge the missile.
#include "host/launch.h"

int main(int argc, char** argv) {
  return kestrum::launch(argc, argv);
}
