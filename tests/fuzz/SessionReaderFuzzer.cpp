// Feeds arbitrary bytes to the session reader. It must give a document or one of its two messages,
// and a document it gives must survive being written and read again unchanged, to the byte.

#include "FuzzCheck.h"

#include "session/SessionJson.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvane;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Result<SessionDocument, QString> read = readSessionJson(bytes);
    if (!read) {
        static const QRegularExpression newerVersion(QStringLiteral(
            R"(^This session was saved by a newer version of Halvane \(format version [1-9][0-9]*\)\. Update Halvane to open it\.$)"));
        FUZZ_REQUIRE(read.error() == QStringLiteral("The file is not a Halvane session, or it is damaged.") ||
                     newerVersion.match(read.error()).hasMatch());
        return 0;
    }
    for (const SessionFrame& frame : read->frames) {
        FUZZ_REQUIRE(frame.currentTabIndex >= 0);
        FUZZ_REQUIRE(frame.tabs.empty() || frame.currentTabIndex < static_cast<int>(frame.tabs.size()));
        for (const SessionTab& tab : frame.tabs) {
            for (const SessionSeries& series : tab.series) {
                FUZZ_REQUIRE(series.sha256.isEmpty() || series.sha256.size() == 32);
            }
        }
    }
    const QByteArray written = writeSessionJson(*read);
    const Result<SessionDocument, QString> reread = readSessionJson(written);
    FUZZ_REQUIRE(reread.hasValue());
    FUZZ_REQUIRE(*reread == *read);
    FUZZ_REQUIRE(writeSessionJson(*reread) == written);
    return 0;
}
