#include "SlotStarts.h"

#include "DisplaySlots.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace halvane {

namespace {

// Doubles (NaN aside) as unsigned keys in the same order, so that a search can step between
// neighbouring doubles; -0.0 and 0.0 are neighbours.
std::uint64_t orderedKey(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t(1) << 63);
}

double valueOfKey(std::uint64_t key) {
    return std::bit_cast<double>((key >> 63) != 0 ? key & ~(std::uint64_t(1) << 63) : ~key);
}

} // namespace

std::vector<double> slotStartWavelengths(double firstWavelength, double lastWavelength, qsizetype slotCount) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    std::vector<double> starts(std::size_t(slotCount) + 1, infinity);
    starts[0] = -infinity;
    const double span = lastWavelength - firstWavelength;
    const auto slotOf = [&](double wavelength) {
        return clampedSlotIndex((wavelength - firstWavelength) / span * double(slotCount), slotCount);
    };
    const std::uint64_t firstKey = orderedKey(firstWavelength);
    const std::uint64_t lastKey = orderedKey(lastWavelength);
    const qsizetype lastSlot = slotOf(lastWavelength);
    // The slot of a wavelength never decreases as the wavelength grows (each step of the expression
    // rounds monotonically), so the start of slot k is found by a search between the ends: from a
    // first guess, outward in doubling steps until the slot changes, then by halving.
    for (qsizetype slot = 1; slot <= lastSlot; ++slot) {
        // Invariant: slotOf(below) < slot <= slotOf(atOrAbove).
        std::uint64_t below = firstKey;
        std::uint64_t atOrAbove = lastKey;
        double guess = firstWavelength + span * (double(slot) / double(slotCount));
        guess = std::min(std::max(guess, firstWavelength), lastWavelength);
        const std::uint64_t guessKey = orderedKey(guess);
        if (slotOf(guess) >= slot) {
            atOrAbove = guessKey;
            for (std::uint64_t step = 1; atOrAbove - below > 1; step *= 2) {
                const std::uint64_t probe = atOrAbove - below > step ? atOrAbove - step : below;
                if (probe == below || slotOf(valueOfKey(probe)) < slot) {
                    below = probe;
                    break;
                }
                atOrAbove = probe;
            }
        } else {
            below = guessKey;
            for (std::uint64_t step = 1; atOrAbove - below > 1; step *= 2) {
                const std::uint64_t probe = atOrAbove - below > step ? below + step : atOrAbove;
                if (probe == atOrAbove || slotOf(valueOfKey(probe)) >= slot) {
                    atOrAbove = probe;
                    break;
                }
                below = probe;
            }
        }
        while (atOrAbove - below > 1) {
            const std::uint64_t middle = below + (atOrAbove - below) / 2;
            if (slotOf(valueOfKey(middle)) >= slot) {
                atOrAbove = middle;
            } else {
                below = middle;
            }
        }
        starts[std::size_t(slot)] = valueOfKey(atOrAbove);
    }
    return starts;
}

} // namespace halvane
