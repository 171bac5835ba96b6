#pragma once

#include <optional>
#include <span>

namespace halvane {

/// DER_SNR (Stoehr et al. 2008): signal = median f, noise = 1.482602/√6 · median |2fᵢ − fᵢ₋₂ − fᵢ₊₂|.
struct DerSnrEstimate {
    std::optional<double> noise; ///< per-sample σ, intensity units; absent below 5 samples
    std::optional<double> snr;   ///< signal / noise; absent without a noise estimate or where it is zero
};

/// DER_SNR of consecutive valid intensities (in wavelength order).
DerSnrEstimate estimateDerSnr(std::span<const double> intensities);

} // namespace halvane
