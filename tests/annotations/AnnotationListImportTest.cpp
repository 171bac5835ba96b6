/*
 * Tests importing an annotation list from a CSV file. It covers the exact error descriptions and
 * how parseAnnotationListCSV picks the list name and the line rows. It covers
 * fileNameWithoutExtension, which strips the file name used as a fallback name. The store tests
 * build on StoreFixture, which gives stores over the fixture's files, a channel message counter
 * and helpers. They check that an import adds unknown lines as custom lines, stores the list,
 * reports failures as AnnotationListImportError values and changes nothing on failure.
 */
#include "annotations/AnnotationListImport.h"

#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace halvane;

namespace {

using annotationtest::describeLines;
using annotationtest::readFile;
using annotationtest::StoreFixture;
using annotationtest::writeFile;

QStringList describeRows(const AnnotationListCSV& parsed) {
    std::vector<SpectralLineEntry> lines;
    for (const AnnotationListCSVRow& row : parsed.rows) {
        lines.push_back(SpectralLineEntry{{}, row.label, row.wavelengths, false, false});
    }
    return describeLines(lines);
}

TEST(AnnotationListImportError, HasTheExactDescriptions) {
    EXPECT_EQ(annotationListImportErrorDescription(AnnotationListImportError::unreadableFile),
              QStringLiteral("Failed to read the selected CSV file."));
    EXPECT_EQ(annotationListImportErrorDescription(AnnotationListImportError::emptyImport),
              QStringLiteral("No valid spectral lines were found in the CSV."));
    EXPECT_EQ(annotationListImportErrorDescription(AnnotationListImportError::missingListName),
              QStringLiteral("Could not determine a custom list name for this CSV."));
}

TEST(ParseAnnotationListCSV, ReadsTheNameRowAndTheLineRows) {
    const struct {
        const char* name;
        QString text;
        QString fallback;
        QString expectedName;
        QStringList expectedRows;
    } cases[] = {
        {"documented example",
         QStringLiteral("# Balmer series\nList name,Balmer\nH-alpha,6562.801\nH-beta,4861.363\n"),
         QStringLiteral("file"),
         QStringLiteral("Balmer"),
         {QStringLiteral("H-alpha@6562.801"), QStringLiteral("H-beta@4861.363")}},
        {"no name row: the fallback, trimmed",
         QStringLiteral("H-alpha,6562.801"),
         QStringLiteral(" Balmer "),
         QStringLiteral("Balmer"),
         {QStringLiteral("H-alpha@6562.801")}},
        {"empty name value keeps the fallback",
         QStringLiteral("name,\nx,1"),
         QStringLiteral("Balmer"),
         QStringLiteral("Balmer"),
         {QStringLiteral("x@1")}},
        {"the last name row with a value wins, trimmed",
         QStringLiteral("list,First\nx,1\nList Name, Second \nname,  "),
         QStringLiteral("f"),
         QStringLiteral("Second"),
         {QStringLiteral("x@1")}},
        {"a row named List is always a name row",
         QStringLiteral("List,5000\nLIST NAME,Upper"),
         QStringLiteral("f"),
         QStringLiteral("Upper"),
         {}},
        {"title row and unusable rows are skipped",
         QStringLiteral("Label,Wavelength\n,5000\n  \nonly\n# c,1\nok,\"3, 1\",2\n"),
         QStringLiteral("f"),
         QStringLiteral("f"),
         {QStringLiteral("ok@1/2/3")}},
        {"Mg b with a quoted pair and a third field",
         QStringLiteral("Mg b,\"5183.604,5172.684\",5167.321"),
         QStringLiteral("f"),
         QStringLiteral("f"),
         {QStringLiteral("Mg b@5167.321/5172.684/5183.604")}},
        {"name row with extra fields",
         QStringLiteral("name,Mine,ignored,5000"),
         QStringLiteral("f"),
         QStringLiteral("Mine"),
         {}},
        {"CR LF and other breaks",
         QStringLiteral("name,N\r\na,1\u2028b,2\rc,3"),
         QStringLiteral("f"),
         QStringLiteral("N"),
         {QStringLiteral("a@1"), QStringLiteral("b@2"), QStringLiteral("c@3")}},
    };
    // Case traces: "Label,Wavelength" has no number and is skipped. ",5000" lacks a label. "only"
    // lacks a value. "# c,1" is a comment. In "ok,\"3, 1\",2" the quoted field splits at its comma
    // and joins the later field, giving 1/2/3 in ascending order. "List,5000" is a name row
    // despite its number, and the later "LIST NAME,Upper" wins, so name labels match without
    // regard to case. CR LF, U+2028 and a lone CR each end a row.
    for (const auto& c : cases) {
        const AnnotationListCSV parsed = parseAnnotationListCSV(c.text, c.fallback);
        EXPECT_EQ(parsed.name, c.expectedName) << c.name;
        EXPECT_EQ(describeRows(parsed), c.expectedRows) << c.name;
    }
}

TEST(FileNameWithoutExtension, RemovesOnlyTheFinalExtension) {
    const struct {
        QString path;
        QString expected;
    } cases[] = {
        {QStringLiteral("/data/Balmer.csv"), QStringLiteral("Balmer")},
        {QStringLiteral("/data/lines.v2.csv"), QStringLiteral("lines.v2")},
        {QStringLiteral("/data/NoExtension"), QStringLiteral("NoExtension")},
        {QStringLiteral("/data/.csv"), QStringLiteral(".csv")},
        {QStringLiteral("relative/ spaced .txt"), QStringLiteral(" spaced ")},
        {QStringLiteral("/dotted.dir/file"), QStringLiteral("file")},
    };
    // Only the final extension is removed. A name that is just ".csv" stays whole, a dot in a
    // folder name is ignored, and spaces are kept for the caller to trim.
    for (const auto& c : cases) {
        EXPECT_EQ(fileNameWithoutExtension(c.path), c.expected) << c.path.toStdString();
    }
}

class ImportTest : public StoreFixture {
public:
    // Writes the bytes to a file under the fixture's root and returns the path, so cases can
    // create their files inline while the cases array is built.
    QString csv(const QString& name, const QByteArray& bytes) {
        const QString path = rootPath(name);
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(ImportTest, AddsUnknownLinesAsCustomAndStoresTheListWithAllKeys) {
    auto store = makeStore();
    auto other = makeStore();
    store->setLineEnabled(idOf(*store, QStringLiteral("He I")), true);
    const QString path = csv(QStringLiteral("Balmer.csv"), "H-alpha,6562.801\n"
                                                           "Fe II 4924,4923.92\n"
                                                           "fe ii 4924 ,4923.920000\n"
                                                           "New line,7000\n");
    const auto result = store->importAnnotationList(path);
    ASSERT_TRUE(result);
    // mid(5) skips the five catalogue lines the store starts with. H-alpha is in the catalogue and
    // adds nothing. "fe ii 4924 ,4923.920000" reduces to the same key as "Fe II 4924,4923.92", so
    // only the first spelling becomes a line.
    EXPECT_EQ(
        describeLines(store->spectralLines()).mid(5),
        (QStringList{QStringLiteral("Fe II 4924@4923.92[custom]"), QStringLiteral("New line@7000[custom]")}))
        << "a catalogue line and a repeated key create nothing; the first spelling is kept";
    ASSERT_EQ(store->annotationLists().size(), 1U);
    const AnnotationListEntry& list = store->annotationLists()[0];
    EXPECT_EQ(list.id, *result);
    EXPECT_EQ(list.name, QStringLiteral("Balmer"));
    // A key is the lower-case trimmed label, a bar, and the wavelength with nine decimals, so "New
    // line,7000" gives "new line|7000.000000000".
    EXPECT_EQ(list.enabledLineKeys, (QSet<QString>{QStringLiteral("h-alpha|6562.801000000"),
                                                   QStringLiteral("fe ii 4924|4923.920000000"),
                                                   QStringLiteral("new line|7000.000000000")}));
    EXPECT_EQ(enabledLabels(*store), QStringList{QStringLiteral("He I")}) << "the import switches nothing";
    // Only the two custom lines reach the file, in import order, and the whole number 7000 prints
    // without a fraction.
    EXPECT_EQ(readFile(customFile()), QByteArray(R"([{"label":"Fe II 4924","wavelengths":[4923.92]},)"
                                                 R"({"label":"New line","wavelengths":[7000]}])"));
    EXPECT_EQ(m_channelMessages, 2) << "the new lines once, then the list";
    // The second store was made before the import, yet it now shows the same custom lines and
    // lists.
    EXPECT_EQ(describeLines(other->spectralLines()).mid(5), describeLines(store->spectralLines()).mid(5));
    EXPECT_EQ(other->annotationLists(), store->annotationLists());

    store->applyAnnotationList(*result);
    // Applying the list switches on every listed line, catalogue line included, and switches off
    // He I, which is not in the list.
    EXPECT_EQ(enabledLabels(*store), (QStringList{QStringLiteral("H-alpha"), QStringLiteral("Fe II 4924"),
                                                  QStringLiteral("New line")}))
        << "applying the list switches the catalogue line on too";
}

TEST_F(ImportTest, ImportingTheSameFileTwiceReplacesTheListUnderItsId) {
    auto store = makeStore();
    const QString path = csv(QStringLiteral("mine.csv"), "name,Mine\nA,1\nB,2\n");
    const auto first = store->importAnnotationList(path);
    ASSERT_TRUE(first);
    // This is the same path with a name that differs only in case. The id stays, the name takes
    // the new spelling, and the keys are replaced rather than merged.
    writeFile(path, "name,mine\nA,1\n");
    const auto second = store->importAnnotationList(path);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    ASSERT_EQ(store->annotationLists().size(), 1U);
    EXPECT_EQ(store->annotationLists()[0].name, QStringLiteral("mine")) << "renamed to the new spelling";
    EXPECT_EQ(store->annotationLists()[0].enabledLineKeys, QSet<QString>{QStringLiteral("a|1.000000000")});
    // Seven lines means five catalogue lines plus A and B from the first import; the second import
    // finds A already there.
    EXPECT_EQ(store->spectralLines().size(), 7U) << "no line created twice";
}

TEST_F(ImportTest, ReportsErrorsInOrderAndChangesNothing) {
    auto store = makeStore();
    const struct {
        const char* name;
        QString path;
        AnnotationListImportError expected;
    } cases[] = {
        {"missing file", rootPath(QStringLiteral("missing.csv")), AnnotationListImportError::unreadableFile},
        {"a folder", rootPath(QString()), AnnotationListImportError::unreadableFile},
        {"not UTF-8", csv(QStringLiteral("latin.csv"), "H\xE9lium,5000\n"),
         AnnotationListImportError::unreadableFile},
        {"only a name", csv(QStringLiteral("e.csv"), "List name,Empty\n"),
         AnnotationListImportError::emptyImport},
        {"blank file name, no name row, no lines", csv(QStringLiteral(" .csv"), "Label,Wavelength\n"),
         AnnotationListImportError::missingListName},
        {"blank file name, no name row, with lines", csv(QStringLiteral("  .csv"), "x,1\n"),
         AnnotationListImportError::missingListName},
        {"binary", csv(QStringLiteral("bin.csv"), QByteArray("\x00\x01\x02,\x03", 5)),
         AnnotationListImportError::emptyImport},
    };
    // Read failures come first: missing, folder, invalid UTF-8. The name check then comes before
    // the empty check, so a blank file name with no lines reports missingListName, not
    // emptyImport. The binary bytes are valid UTF-8 but form no valid line, so that case reports
    // emptyImport.
    for (const auto& c : cases) {
        const auto result = store->importAnnotationList(c.path);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error(), c.expected) << c.name;
    }
    // Nothing may change: still the five catalogue lines, no lists, no channel messages, and no
    // storage file created.
    EXPECT_EQ(store->spectralLines().size(), 5U);
    EXPECT_TRUE(store->annotationLists().empty());
    EXPECT_EQ(m_channelMessages, 0);
    EXPECT_FALSE(QFileInfo::exists(storage()));
}

TEST_F(ImportTest, AHugeFileImportsWithoutTrouble) {
    auto store = makeStore();
    // The rows are a three-million-character label, a row of a million commas with no label, and a
    // value led by 500,000 brackets. The comma row is skipped, and the two labelled rows become
    // lines, Deep being added last.
    QByteArray text = "name,Huge\n";
    text += QByteArray(3'000'000, 'x') + ",5000\n";
    text += QByteArray(1'000'000, ',') + "\n";
    text += "Deep," + QByteArray(500'000, '[') + "7\n";
    const auto result = store->importAnnotationList(csv(QStringLiteral("huge.csv"), text));
    ASSERT_TRUE(result);
    EXPECT_EQ(store->annotationLists()[0].enabledLineKeys.size(), 2);
    EXPECT_EQ(store->spectralLines().back().label, QStringLiteral("Deep"));
}

// A list of 100,000 rows, one in ten of them garbage, imports whole: every valid row becomes a
// line of the list and is saved, the garbage rows are skipped.
TEST_F(ImportTest, AHundredThousandRowsWithGarbageBetweenImport) {
    auto store = makeStore();
    const std::size_t linesBefore = store->spectralLines().size();
    QByteArray text = "name,Survey\n";
    constexpr int rowCount = 100000;
    for (int row = 0; row < rowCount; ++row) {
        // Rows 9, 19, 29 and so on are garbage, which is 10,000 of 100,000. That leaves 90,000
        // valid rows whose wavelengths rise from 4000.00 in steps of 0.01. The wavelengths are
        // distinct, so each valid row adds one line and one key.
        if (row % 10 == 9) {
            text += "junk " + QByteArray::number(row) + ",not a number,\x01\n";
        } else {
            text +=
                "L" + QByteArray::number(row) + ',' + QByteArray::number(4000.0 + row * 0.01, 'f', 2) + '\n';
        }
    }
    const auto result = store->importAnnotationList(csv(QStringLiteral("survey.csv"), text));
    ASSERT_TRUE(result);
    ASSERT_EQ(store->annotationLists().size(), 1u);
    EXPECT_EQ(store->annotationLists()[0].enabledLineKeys.size(), rowCount / 10 * 9);
    EXPECT_EQ(store->spectralLines().size(), linesBefore + rowCount / 10 * 9);
    // A fresh store reads the saved files and must see all 90,000 keys.
    EXPECT_EQ(makeStore()->annotationLists()[0].enabledLineKeys.size(), rowCount / 10 * 9) << "saved whole";
}

} // namespace
