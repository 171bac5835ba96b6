#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

// Runs every test inside a QApplication; the suite sets QT_QPA_PLATFORM=offscreen so no display is needed.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("HalvaneTests"));
    // Each test program keeps its own settings and data: ctest runs programs side by side, and a
    // preference one writes must not reach another in the middle of its test.
    QCoreApplication::setApplicationName(QStringLiteral("HalvaneTests-") +
                                         QFileInfo(QString::fromLocal8Bit(argv[0])).fileName());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
