#pragma once

#include "AppearanceRules.h"

#include <QObject>
#include <QString>

namespace halvane {

class AppearanceSettings;

/// Applies the appearance preference to the whole application: the Fusion style with an explicit
/// light or dark palette when one is forced, the platform's own style and palette when following
/// the system. The application palette reaches every open window at once (each widget receives a
/// palette change event and repaints), so no window has to be reopened.
class ApplicationAppearance : public QObject {
    Q_OBJECT

public:
    /// Remembers the platform's own style, applies the stored preference of `settings` and follows
    /// its later changes. Construct once, after the QApplication and before any window is shown.
    explicit ApplicationAppearance(AppearanceSettings& settings, QObject* parent = nullptr);

    /// Applies `scheme` to the application now.
    void apply(ColorScheme scheme);

    /// The scheme applied last.
    ColorScheme colorScheme() const;

private:
    QString m_systemStyleName;
    ColorScheme m_colorScheme = ColorScheme::followSystem;
};

} // namespace halvane
