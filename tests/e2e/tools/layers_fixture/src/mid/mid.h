/*
 * Declares middle() without including low/low.h, which only its implementation needs.
 */
#pragma once

int middle();
