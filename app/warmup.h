#pragma once

// Starts, once per process and on a thread of the global pool, what the first
// screen of a window waits for although no widget needs to build it: the system's
// font list, which the first text laid out needs, and the type database, which
// names the kinds of the first files listed. Both lock themselves, so the window
// simply waits where it needs one before it is ready; begun before the window
// builds its widgets, the reading runs beside them.
void start_warm_up();
