#pragma once

#include "SpectrumRecords.h"

#include <memory>
#include <vector>

namespace halvane {

/// Samples never change after loading, so series copies (snapshots, chart inputs) share them.
using SharedPoints = std::shared_ptr<const PointList>;
using SharedBuckets = std::shared_ptr<const std::vector<BucketRange>>;

} // namespace halvane
