#pragma once

// Call first in main, before any thread starts: names the system's time zone
// file in TZ when TZ is unset. Without it, glibc checks /etc/localtime again at
// every conversion to local time, and the file model converts the modification
// time of every entry each time it lists a folder. The price: a change of the
// system's zone while the program runs shows only after a restart.
void pin_local_time_zone();
