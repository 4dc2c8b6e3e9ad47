/*
 * Declares topmost() and includes nothing, so users don't get mid's header through it.
 */
#pragma once

int topmost();
