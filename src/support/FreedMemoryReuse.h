#pragma once

namespace halvane {

/// Lets the C library keep freed memory for the next request instead of handing every large block
/// back to the operating system (glibc; elsewhere a no-op). A line measurement over a few hundred
/// thousand samples allocates vectors of megabytes, as does the fit library inside it; returned
/// each time, every one comes back as fresh pages to fault in and zero, which cost more than the
/// measurement itself. Blocks under 32 MiB then come from the heap, and up to 64 MiB of freed
/// memory stays there. Called once, first thing in main, by the program and its benchmarks alike.
void keepFreedMemoryForReuse();

} // namespace halvane
