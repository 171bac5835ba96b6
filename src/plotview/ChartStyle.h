#pragma once

#include <QColor>
#include <QFont>

class QPalette;

namespace halvane {

/// The appearance-dependent colours and fonts of the plot, resolved once per paint from the
/// widget's (or the export's) palette.
struct ChartStyle {
    QColor primaryColor{Qt::black};     ///< axes, frame, tick labels, titles, line markers
    QColor windowBackground{Qt::white}; ///< background of the window and of line label boxes
    QFont titleFont2;                   ///< second-level title (chart title)
    QFont titleFont3;                   ///< third-level title (axis titles)
    QFont axisLabelFont;                ///< tick labels and legend names
    QFont lineLabelFont;                ///< spectral line labels, 11 points
    bool isDark = false;                ///< dark appearance: selects the dark palette colour values

    /// The style of a palette: primary colour = window text, background = window, dark when the
    /// window is darker than its text. Fonts are `baseFont` at the plot's fixed point sizes.
    static ChartStyle fromPalette(const QPalette& palette, const QFont& baseFont);

    /// fromPalette with the application's palette and font.
    static ChartStyle fromApplication();
};

} // namespace halvane
