#pragma once

#include "LineMeasurement.h"

namespace halvane {

/// The user-facing reasons a line cannot be measured, shared by the window and the command line.
namespace measurement_errors {

inline MeasurementError emptyRange() {
    return {QStringLiteral("The line range is empty.")};
}
inline MeasurementError beyondData() {
    return {QStringLiteral("The line range reaches beyond the data.")};
}
inline MeasurementError tooFewSamples() {
    return {QStringLiteral("The line range holds fewer than 3 valid samples.")};
}
inline MeasurementError noContinuumWindow() {
    return {QStringLiteral("Set a continuum window outside the line range.")};
}
inline MeasurementError emptyContinuumWindows() {
    return {QStringLiteral("The continuum windows hold no valid samples.")};
}
inline MeasurementError valuesTooLarge() {
    return {QStringLiteral("The samples' values are too large to measure.")};
}

} // namespace measurement_errors
} // namespace halvane
