#pragma once

#include <QObject>

namespace halvane {

class ChartSettingsStore;

/// The process-wide channel on which a chart settings store announces that it has just written the
/// custom lines or the lists (or reset them), so that every other open store reloads them. Delivery
/// is synchronous, inside the sender's operation; receivers are held weakly (a destroyed store's
/// connection is gone).
class SavedAnnotationsChannel : public QObject {
    Q_OBJECT
public:
    /// The one channel of the process, created on first use and never destroyed.
    static SavedAnnotationsChannel& instance();

    /// Delivers `sender` to every subscriber at once.
    void send(ChartSettingsStore* sender);

Q_SIGNALS:
    /// `sender` is the store that wrote; it ignores its own message.
    void savedAnnotationsDidChange(ChartSettingsStore* sender);

private:
    SavedAnnotationsChannel() = default;
};

} // namespace halvane
