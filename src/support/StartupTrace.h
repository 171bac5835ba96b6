#pragma once

namespace halvane {

/// Start-up phase timing, for finding where the time to the first frame goes. With the environment
/// variable HALVANE_STARTUP_TRACE set (to anything but empty), every mark prints one line to
/// standard error: "startup <ms since main> +<ms since the previous mark> cpu <process CPU ms>
/// +<CPU ms since the previous mark> <phase>" (CPU time is what a busy machine does not stretch).
/// The first mark also says how long after the process's creation main was entered (to the
/// kernel's 10 ms clock tick), which covers exec and dynamic linking. Without the variable a mark
/// costs one test of a flag read once. Marks come from the user-interface thread only.
void markStartupPhase(const char* phase);

} // namespace halvane
