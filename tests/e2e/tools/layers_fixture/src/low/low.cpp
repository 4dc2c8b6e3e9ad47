/*
 * Supplies the constant 1 that highest() in the high layer builds on.
 */
#include "low/low.h"

int lowest() {
  return 1;
}
