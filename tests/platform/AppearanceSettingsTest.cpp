#include "platform/AppearanceSettings.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace halvane {
namespace {

// Each test keeps its preferences in a file of its own.
class AppearanceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString settingsPath() const { return m_folder.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<QSettings> openSettings() const {
        return std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
    }

    QTemporaryDir m_folder;
};

TEST_F(AppearanceSettingsTest, NothingStoredReadsAsSystem) {
    AppearanceSettings settings(openSettings());
    EXPECT_EQ(settings.appearanceRawValue(), QStringLiteral("system"));
}

TEST_F(AppearanceSettingsTest, AChoiceIsStoredUnderItsKeyAtOnceAndAnnounced) {
    AppearanceSettings settings(openSettings());
    QSignalSpy changed(&settings, &AppearanceSettings::appearanceRawValueChanged);
    settings.setAppearanceRawValue(QStringLiteral("dark"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("dark"));

    // Another reader of the same file (the next launch) sees it under the exact key.
    const QSettings file(settingsPath(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("halvane.appearance")).toString(), QStringLiteral("dark"));
    EXPECT_EQ(AppearanceSettings(openSettings()).appearanceRawValue(), QStringLiteral("dark"));

    settings.setAppearanceRawValue(QStringLiteral("dark"));
    EXPECT_EQ(changed.count(), 1) << "an unchanged value is announced again";
}

// A value this version does not know (written by another one) is kept as it is until the user chooses.
TEST_F(AppearanceSettingsTest, AForeignValueIsReadAsItStands) {
    {
        QSettings file(settingsPath(), QSettings::IniFormat);
        file.setValue(QStringLiteral("halvane.appearance"), QStringLiteral("blue"));
    }
    AppearanceSettings settings(openSettings());
    EXPECT_EQ(settings.appearanceRawValue(), QStringLiteral("blue"));
}

} // namespace
} // namespace halvane
