/*
 * Checks the line-offset helper and the read-only list model over a FITS header's text.
 * lineStartOffsets is compared with QString::split on '\n' by turning its offsets back into lines,
 * first on edge-case texts and then on random texts from a seeded generator. The model is then
 * checked as one row per line, through the text it copies for chosen rows, and through whether
 * setting the same text again resets it.
 */
#include "ui/FitsHeaderLinesModel.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace halvane {
namespace {

/// The plain rule the offsets stand for: the text split at every '\n'.
QStringList linesOf(const std::vector<qsizetype>& starts, const QString& text) {
    // Each line runs from its start up to the character before the next start, which is taken as
    // its '\n'. So n starts give n - 1 lines, and the last start must sit one past the end, as if
    // a '\n' followed the text. For "a\nb" the starts must be {0, 2, 4}, giving mid(0, 1) = "a"
    // and mid(2, 1) = "b"; for the empty text they must be {0, 1}, giving one empty line, as split
    // does.
    QStringList lines;
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        lines << text.mid(starts[i], starts[i + 1] - 1 - starts[i]);
    }
    return lines;
}

TEST(FitsHeaderLinesModelTest, LineOffsetsSplitLikeQStringSplitOnAwkwardAndRandomTexts) {
    for (const QString& text : {QString(), QStringLiteral("\n"), QStringLiteral("\n\n"), QStringLiteral("a"),
                                QStringLiteral("a\n"), QStringLiteral("\na"), QStringLiteral("a\n\nb"),
                                QStringLiteral("a\r\nb\r\n"), QStringLiteral("é\n€")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(linesOf(lineStartOffsets(text), text), text.split(u'\n'));
    }
    // The seed is drawn afresh on each run and printed with every failure, so a failing random
    // text can be rebuilt by seeding the generator with it.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    // '\n' appears twice so newlines are frequent and runs of them occur; '\r' must stay inside a
    // line, since only '\n' splits.
    const QChar alphabet[] = {u'\n', u'\n', u'\r', u' ', u'A', u'=', u'\''};
    for (int round = 0; round < 500; ++round) {
        QString text;
        // Lengths run from 0 to 59, so the empty text is drawn too.
        const int length = int(random.bounded(60));
        for (int i = 0; i < length; ++i) {
            text += alphabet[random.bounded(int(std::size(alphabet)))];
        }
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(linesOf(lineStartOffsets(text), text), text.split(u'\n'));
    }
}

TEST(FitsHeaderLinesModelTest, RowsAreTheLinesAndCopyingJoinsTheChosenRowsInOrder) {
    FitsHeaderLinesModel model;
    model.setText(QStringLiteral("SIMPLE  = T\nOBJECT  = 'M31'\n\nEND"));
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("OBJECT  = 'M31'"));
    EXPECT_EQ(model.index(2, 0).data().toString(), QString());
    EXPECT_FALSE(model.index(0, 0).data(Qt::EditRole).isValid());
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    // The model is flat: a row has no children.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);

    // Duplicate and unordered indexes still give each row once, in row order, joined by '\n'.
    EXPECT_EQ(model.joinedLines({model.index(3, 0), model.index(0, 0), model.index(3, 0)}),
              QStringLiteral("SIMPLE  = T\nEND"));
    // The empty row 2 still counts, so joining it after row 1 leaves a trailing newline.
    EXPECT_EQ(model.joinedLines({model.index(2, 0), model.index(1, 0)}), QStringLiteral("OBJECT  = 'M31'\n"));
    EXPECT_EQ(model.joinedLines({}), QString());
}

TEST(FitsHeaderLinesModelTest, SettingTheShownTextAgainKeepsTheRows) {
    FitsHeaderLinesModel model;
    model.setText(QStringLiteral("A\nB"));
    // The spy starts after the first setText, so only the resets that follow are counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setText(QStringLiteral("A\nB"));
    EXPECT_EQ(resets.count(), 0);
    model.setText(QStringLiteral("C"));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text(), QStringLiteral("C"));
}

} // namespace
} // namespace halvane
