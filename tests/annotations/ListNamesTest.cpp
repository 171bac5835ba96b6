/*
 * Tests listNamesMatch, which compares two list names, and sortAnnotationListsByName, which
 * reorders list entries in place. The match table fixes what counts as the same name: letter case
 * and combining marks are ignored, but surrounding spaces, distinct base letters and
 * multi-character case folds are not. The sort test follows entry ids to check that equal names
 * keep their input order.
 */
#include "annotations/ListNames.h"

#include "AnnotationTestSupport.h"

#include <gtest/gtest.h>

using namespace halvane;

namespace {

TEST(ListNames, MatchIgnoringCaseAndDiacriticsOnly) {
    // Each row pairs two names with the expected result, and both names are printed when a row
    // fails.
    const struct {
        QString a;
        QString b;
        bool match;
    } cases[] = {
        {QStringLiteral("Balmer"), QStringLiteral("BALMER"), true},
        {QStringLiteral("Fe II"), QStringLiteral("fe ii"), true},
        {QStringLiteral("Émission"), QStringLiteral("emission"), true},
        {QStringLiteral("E\u0301mission"), QStringLiteral("ÉMISSION"), true}, // decomposed vs composed
        {QStringLiteral("Ångström"), QStringLiteral("angstrom"), true},
        {QStringLiteral("Straße"), QStringLiteral("STRASSE"), false}, // no full case folding
        {QStringLiteral("Balmer"), QStringLiteral("Balmer "), false}, // callers trim
        {QStringLiteral("Fe II"), QStringLiteral("Fe III"), false},
        {QStringLiteral("Øst"), QStringLiteral("Ost"), false}, // Ø is a letter of its own, not O + mark
        {QStringLiteral("ΣΊΣΥΦΟΣ"), QStringLiteral("σισυφοσ"), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(listNamesMatch(c.a, c.b), c.match) << c.a.toStdString() << " / " << c.b.toStdString();
    }
}

TEST(ListNames, SortCaseInsensitivelyAndKeepTheOrderOfEqualNames) {
    std::vector<AnnotationListEntry> lists;
    for (const char* name : {"beta", "Alpha", "gamma", "BETA", "alpha"}) {
        // Fresh ids let the test tell apart entries whose names differ only in case.
        lists.push_back(AnnotationListEntry{QUuid::createUuid(), QString::fromUtf8(name), {}});
    }
    // The copy keeps the input positions: before[1] is "Alpha" and before[4] is "alpha".
    const std::vector<AnnotationListEntry> before = lists;
    sortAnnotationListsByName(lists);
    QStringList names;
    for (const auto& list : lists) {
        names.append(list.name);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                  QStringLiteral("BETA"), QStringLiteral("gamma")}));
    // "Alpha" came before "alpha" in the input, so a stable sort must keep that order, just as
    // "beta" stays ahead of "BETA".
    EXPECT_EQ(lists[0].id, before[1].id);
    EXPECT_EQ(lists[1].id, before[4].id);
}

} // namespace
