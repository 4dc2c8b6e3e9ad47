/*
 * Offers the process id as a plain int, without system headers.
 */
#pragma once

int processNumber();
