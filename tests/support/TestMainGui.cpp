#include <QApplication>
#include <gtest/gtest.h>

// Runs every test inside a QApplication; the suite sets QT_QPA_PLATFORM=offscreen so no display is needed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("HalvaneTests"));
    QCoreApplication::setApplicationName(QStringLiteral("HalvaneTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
