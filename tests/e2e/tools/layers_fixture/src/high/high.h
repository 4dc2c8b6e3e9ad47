/*
 * Declares highest() and passes low/low.h on to whatever includes it.
 */
#pragma once

#include "low/low.h"

int highest();
