// Not compiled with SDL: the test builds the libraries only.
#include "high/high.h"
#include "low/low.h"
#if 0
#include <SDL.h>
#endif

int main() { return highest() - 2; }
