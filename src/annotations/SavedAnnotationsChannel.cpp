#include "SavedAnnotationsChannel.h"

namespace halvane {

SavedAnnotationsChannel& SavedAnnotationsChannel::instance() {
    // Deliberately never deleted: stores may be destroyed during static destruction, after which a
    // destroyed channel could not be disconnected from.
    static SavedAnnotationsChannel* const channel = new SavedAnnotationsChannel;
    return *channel;
}

void SavedAnnotationsChannel::send(ChartSettingsStore* sender) {
    Q_EMIT savedAnnotationsDidChange(sender);
}

} // namespace halvane
