/*
 * Declares lowest() with the same signature as src/low/low.h does.
 */
#pragma once

int lowest();
