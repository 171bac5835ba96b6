#include <QCoreApplication>
#include <gtest/gtest.h>

// Runs every test inside a QCoreApplication so that signals, timers and QStandardPaths behave as in
// the program.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("HalvaneTests"));
    QCoreApplication::setApplicationName(QStringLiteral("HalvaneTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
