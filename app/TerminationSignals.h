#pragma once

// SIGTERM, SIGHUP (a desktop logout) and SIGINT call `endQuietly`, which must
// end the program the way closing its window does. It runs from the event
// loop (nested ones included, such as a box's), never in signal context.
void EndOnTerminationSignals(void (*endQuietly)());
