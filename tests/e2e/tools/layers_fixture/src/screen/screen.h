#pragma once

// The screen's interface, without SDL: its users need not see SDL's headers.
int screenWidth();
