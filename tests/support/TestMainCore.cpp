#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

// Runs every test inside a QCoreApplication so that signals, timers and QStandardPaths behave as in
// the program.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("HalvaneTests"));
    // Each test program keeps its own settings and data: ctest runs programs side by side, and a
    // preference one writes must not reach another in the middle of its test.
    QCoreApplication::setApplicationName(QStringLiteral("HalvaneTests-") +
                                         QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
