/*
 * Builds middle() directly on the low layer, as lowest() plus one.
 */
#include "mid/mid.h"

#include "low/low.h"

int middle() {
  return lowest() + 1;
}
