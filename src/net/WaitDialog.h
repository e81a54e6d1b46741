// Showing and removing the wait cover. There is one cover in the process: showing it puts
// it on the running scene, or leaves it alone when it is already there (its half-second
// and ten-second timers are not restarted); a cover still standing on another scene (a
// battle was pushed or popped since) is replaced by a fresh one on the running scene, so
// it never times out unseen into a false disconnect. Removing it removes it wherever it is.
#pragma once

// The tag of the wait cover on its scene.
inline constexpr int wait_dialog_tag = 78987;
inline constexpr int wait_dialog_z = 999;

void add_wait_dialog();
void remove_wait_dialog();
// True while the cover stands on the running scene.
bool wait_dialog_shown();
