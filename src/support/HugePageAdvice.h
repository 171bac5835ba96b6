#pragma once

#include <cstddef>

namespace halvane {

/// Asks the operating system to back the whole 2 MiB pages inside a large, not yet touched
/// allocation with huge pages, where it supports that (Linux). Filling tens of megabytes of samples
/// then costs a few dozen page faults instead of thousands. Small ranges and other systems: no-op.
void adviseHugePages(const void* data, std::size_t sizeBytes);

} // namespace halvane
