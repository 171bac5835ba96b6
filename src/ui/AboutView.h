#pragma once

#include "ui/AboutInfo.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace halvane {

/// The About window's content: the icon, the name "Halvane", the version line, a "Support Page"
/// link and the rights line, centred in a column. Its title is "About Halvane" and its size is
/// that of its content (at least 420 x 250), so the window cannot be resized.
class AboutView : public QWidget {
    Q_OBJECT

public:
    /// Shows `info`; every text is shown as plain text.
    explicit AboutView(const AboutInfo& info, QWidget* parent = nullptr);

    /// Side of the icon in points.
    static constexpr int iconSidePoints = 72;
    /// Corner radius of the icon's clip in points.
    static constexpr int iconCornerRadiusPoints = 16;
    /// Space between the items of the column in points.
    static constexpr int itemSpacingPoints = 14;
    /// Margin around the column in points.
    static constexpr int marginPoints = 24;
    /// The smallest size of the window in points.
    static constexpr QSize minimumSizePoints{420, 250};

protected:
    void changeEvent(QEvent* event) override;

private:
    void openSupportPage();
    void refreshColors();
    void refreshIcon();

    AboutInfo m_info;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QPushButton* m_supportButton = nullptr;
    QLabel* m_rightsLabel = nullptr;
};

} // namespace halvane
