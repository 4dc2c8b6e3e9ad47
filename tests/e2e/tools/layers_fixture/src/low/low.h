/*
 * Declares the function from which high.cpp works out its own result.
 */
#pragma once

int lowest();
