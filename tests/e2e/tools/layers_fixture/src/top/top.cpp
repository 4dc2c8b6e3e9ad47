/*
 * Adds one to middle(), so topmost() is lowest() + 2, reached through mid.
 */
#include "top/top.h"

#include "mid/mid.h"

int topmost() {
  return middle() + 1;
}
