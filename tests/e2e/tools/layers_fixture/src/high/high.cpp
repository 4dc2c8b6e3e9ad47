/*
 * Builds on the low layer: highest() is lowest() plus one, 2.
 */
#include "high/high.h"

int highest() {
  return lowest() + 1;
}
