// The observatory table: the shipped file, its grammar and the lookup by name or alias.

#include "frames/ObservatoryTable.h"

#include <QFile>

#include <gtest/gtest.h>

#include <set>

namespace halvane {
namespace {

// The CSV is read from the Qt resource system, so this fails when the file is not compiled in.
// builtInObservatories must equal a fresh parse of that same file, so any edit to the table is
// checked by its grammar here.
TEST(ObservatoryTable, TheShippedTableParsesAndIsWhatTheProgramUses) {
    QFile file(QStringLiteral(":/Observatories.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the table is not among the resources";
    const Result<std::vector<Observatory>, QString> parsed = parseObservatoryTable(file.readAll());
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    ASSERT_FALSE(parsed->empty());
    EXPECT_EQ(builtInObservatories(), *parsed);
}

TEST(ObservatoryTable, NoNameOrAliasOfTheShippedTableNamesTwoSites) {
    std::set<QString> seen;
    for (const Observatory& observatory : builtInObservatories()) {
        QStringList names = observatory.aliases;
        // The name goes into the same list as the aliases, so a name that clashes with another
        // row's alias counts as a duplicate too.
        names.prepend(observatory.name);
        for (const QString& name : names) {
            // simplified() trims the text and collapses inner blanks, and toCaseFolded() removes
            // case, so names that differ only in spacing or case count as one. insert() returns
            // false in .second when the key is already present.
            EXPECT_TRUE(seen.insert(name.simplified().toCaseFolded()).second)
                << name.toStdString() << " names more than one row";
        }
    }
}

TEST(ObservatoryTable, NamesAndAliasesFindTheirSiteIgnoringCaseAndBlanks) {
    struct Case {
        const char* query;
        const char* expectedName; ///< nullptr: no site
    };
    // Only a whole name or alias matches after blanks and case are normalised: "  keck   ii "
    // finds Keck, while the prefix "Parana" and the empty text find nothing.
    const Case cases[] = {
        {"Paranal", "Paranal Observatory"},
        {"ESO-VLT-U2", "Paranal Observatory"},
        {"paranal observatory", "Paranal Observatory"},
        {"  keck   ii ", "W. M. Keck Observatory"},
        {"KPNO", "Kitt Peak National Observatory"},
        {"aat", "Siding Spring Observatory"},
        {"Lick", "Lick Observatory"},
        {"Parana", nullptr},
        {"Backyard", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Observatory* found = findObservatory(builtInObservatories(), QString::fromUtf8(c.query));
        if (c.expectedName == nullptr) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, QString::fromUtf8(c.expectedName));
        }
    }
}

TEST(ObservatoryTable, RowsAreReadFieldByFieldAndBadOnesAreNamedByLine) {
    // Comment lines and blank lines are skipped, and the first real line is the column header.
    // Aliases split at ";" are trimmed, and empty ones are dropped, so "Here; There ;" gives two.
    // The source is the last field and keeps its own commas, so "A survey, page 3" stays whole.
    const QByteArray good = "# a comment\n"
                            "name,aliases,longitude,latitude,altitude,source\n"
                            "\n"
                            "Somewhere,Here; There ;,-70.5,-24.25,2635,A survey, page 3\n";
    const Result<std::vector<Observatory>, QString> parsed = parseObservatoryTable(good);
    ASSERT_TRUE(parsed.hasValue()) << parsed.error().toStdString();
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ(parsed->front(), (Observatory{QStringLiteral("Somewhere"),
                                            {QStringLiteral("Here"), QStringLiteral("There")},
                                            -70.5,
                                            -24.25,
                                            2635,
                                            QStringLiteral("A survey, page 3")}));

    struct Case {
        const char* row;
        const char* error;
    };
    // Each row fails a different check: a missing field, a non-numeric longitude, a latitude
    // beyond ±90, a longitude of 190, an empty source and an empty name. The last two share one
    // message.
    const Case cases[] = {
        {"Somewhere,,-70.5,-24.25,2635",
         "Observatory table line 2: expected name, aliases, longitude, latitude, "
         "altitude, source"},
        {"Somewhere,,west,-24.25,2635,S",
         "Observatory table line 2: longitude, latitude or altitude is not a "
         "number in range"},
        {"Somewhere,,-70.5,-95,2635,S", "Observatory table line 2: longitude, latitude or altitude is not a "
                                        "number in range"},
        {"Somewhere,,190,-24.25,2635,S", "Observatory table line 2: longitude, latitude or altitude is not a "
                                         "number in range"},
        {"Somewhere,,-70.5,-24.25,2635,", "Observatory table line 2: a row needs a name and a source"},
        {",,-70.5,-24.25,2635,S", "Observatory table line 2: a row needs a name and a source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const Result<std::vector<Observatory>, QString> bad =
            parseObservatoryTable(QByteArray("name,aliases,longitude,latitude,altitude,source\n") + c.row);
        ASSERT_FALSE(bad.hasValue());
        EXPECT_EQ(bad.error(), QString::fromUtf8(c.error));
    }
}

} // namespace
} // namespace halvane
