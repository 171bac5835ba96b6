#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;

namespace halvane {

class FileReadQueue;

/// The loading row of a plot window: a busy bar with the names of the files still loading and a
/// Cancel button (Escape too, anywhere in the window), shown while `reads` shows progress and
/// `isShownHere` says this window is the one to show it.
class LoadProgressView : public QWidget {
    Q_OBJECT
public:
    /// `reads` must outlive the view.
    LoadProgressView(FileReadQueue& reads, std::function<bool()> isShownHere, QWidget* parent = nullptr);

    /// Shows or hides the row after a change that `isShownHere` depends on.
    void refresh();

    QLabel* label() const { return m_label; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    FileReadQueue& m_reads;
    std::function<bool()> m_isShownHere;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QShortcut* m_escape = nullptr;
};

} // namespace halvane
