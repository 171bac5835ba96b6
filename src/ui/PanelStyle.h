#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace halvane {

/// The column widths (points) of the two side panels.
inline constexpr int sidePanelMinimumWidthPoints = 280;
inline constexpr int sidePanelIdealWidthPoints = 320;
inline constexpr int sidePanelMaximumWidthPoints = 500;

/// A caption beside or above a control, in the secondary text colour. Plain text.
QLabel* makeCaptionLabel(const QString& text, QWidget* parent = nullptr);

/// A label for messages in red (validation and load failures); plain text, wrapped, hidden until
/// showMessage gives it a text.
QLabel* makeErrorLabel(QWidget* parent = nullptr);

/// Draws `label` in the error red of its palette's appearance, now and after every palette change.
void useErrorTextColor(QLabel* label);

/// Shows `message` in an error label, or hides it for an empty message.
void showMessage(QLabel* label, const QString& message);

/// A label for a secondary note or caption ("No series loaded.", "Chart title"), plain text, drawn
/// in the palette's secondary text role.
QLabel* makeSecondaryLabel(const QString& text, QWidget* parent = nullptr);

} // namespace halvane

class QPushButton;

namespace halvane {

/// A push button as wide as its title needs: the style's minimum button width would not let a row
/// of three buttons fit the narrowest side column.
QPushButton* makePanelButton(const QString& title, QWidget* parent = nullptr);

} // namespace halvane
