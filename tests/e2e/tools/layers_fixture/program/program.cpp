/*
 * Includes the screen interface but calls nothing from it, and exits with 0.
 */
#include "screen/screen.h"

int main() {
  return 0;
}
