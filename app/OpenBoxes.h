#pragma once

// Dismisses every message box now open (as its close button would) and says
// how many there were. Each box's own call then returns as usual.
int DismissOpenBoxes();
