#pragma once

#include "windows/MeasurementRecords.h"

#include "annotations/SpectralLineRecords.h"
#include "data/SeriesColor.h"
#include "plot/PlotAxisMode.h"
#include "spectrum/Interval.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace halvane {

/// The format name and the newest version this build writes and reads.
inline constexpr const char* sessionFormatName = "halvane-session";
inline constexpr int sessionFormatVersion = 1;

/// One series of a saved window: where its file was, what its bytes were, and what the user did
/// to it. The samples are read again from the file when the session is opened.
struct SessionSeries {
    QUuid id;             ///< kept, so overlays and measurement rows still refer to it
    QString absolutePath; ///< the file's absolute path when the session was saved
    QString relativePath; ///< the same file relative to the session file's folder
    QByteArray sha256;    ///< SHA-256 of the file's bytes (32 bytes); empty when unknown
    SeriesColor color;
    bool isVisible = true;
    double normalizationScale = 1.0;
    double xShift = 0.0;
    double yShift = 0.0;

    bool operator==(const SessionSeries&) const = default;
};

/// One plot window (a tab) of a saved session.
struct SessionTab {
    std::vector<SessionSeries> series;
    int colorIndex = 0;
    QStringList enabledLineKeys; ///< sorted
    QString customChartTitle;
    YAxisLabelOption yAxisLabelOption = YAxisLabelOption::relativeIntensity;
    bool isSeriesSidebarPresented = true;
    OptionalInterval zoomDomain;
    OptionalInterval yZoomDomain;
    PlotXAxisMode xAxisMode;
    std::vector<VelocityOverlayEntry> velocityOverlays;
    bool normaliseVelocityOverlays = true;
    double velocityOverlayYShift = 0.0;
    MeasurementsSnapshot measurements;

    bool operator==(const SessionTab&) const = default;
};

/// One top-level window with its tabs, in order.
struct SessionFrame {
    QRect geometry; ///< the normal (not maximised) frame geometry; empty when unknown
    bool isMaximized = false;
    int currentTabIndex = 0;
    std::vector<SessionTab> tabs;

    bool operator==(const SessionFrame&) const = default;
};

/// A whole saved session: every frame in order.
struct SessionDocument {
    std::vector<SessionFrame> frames;

    bool operator==(const SessionDocument&) const = default;
};

} // namespace halvane
