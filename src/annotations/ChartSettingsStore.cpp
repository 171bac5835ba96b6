/*
 * Keeps one window's spectral lines, its saved annotation lists, a load error message and two
 * chart options, and keeps the custom lines and lists in step with their files and with other
 * stores. Operations run inside a change batch whose fields are announced in the table's order.
 * User changes write the custom-lines file when its records differ from those last saved; list
 * changes write the lists file. After a successful write the store announces it on the shared
 * channel, and each other store reloads from disk under a hydration scope, which keeps that reload
 * from writing back.
 */
#include "ChartSettingsStore.h"

#include "AnnotationFiles.h"
#include "LineKey.h"
#include "ListNames.h"
#include "SavedAnnotationsChannel.h"
#include "SpectralLineParsing.h"

#include "support/Utf8Text.h"
#include "support/Uuid.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace halvane {

namespace {

// -0 and +0 are one wavelength, but only +0 survives the file: keep custom lines on +0 so that their
// keys read back the same.
std::vector<double> withoutNegativeZero(std::vector<double> wavelengths) {
    for (double& wavelength : wavelengths) {
        // Comparison treats -0.0 as equal to 0.0, so both become +0.0; for example {-0.0, 5.0}
        // becomes {0.0, 5.0}.
        if (wavelength == 0.0) {
            wavelength = 0.0;
        }
    }
    return wavelengths;
}

} // namespace

// Marks the store as taking state from disk or a snapshot rather than from the user, so that the
// changes it makes are not written back; nests, restoring the previous state when it ends.
class ChartSettingsStore::HydrationScope {
public:
    explicit HydrationScope(ChartSettingsStore& store)
        : m_store(store)
        , m_wasHydrating(std::exchange(store.m_isHydratingFromDisk, true)) {}
    ~HydrationScope() { m_store.m_isHydratingFromDisk = m_wasHydrating; }
    HydrationScope(const HydrationScope&) = delete;
    HydrationScope& operator=(const HydrationScope&) = delete;

private:
    ChartSettingsStore& m_store;
    bool m_wasHydrating;
};

QString ChartSettingsStore::customLinesFileName() {
    return AnnotationFileStore::fileName(PersistedFile::customLines);
}

QString ChartSettingsStore::annotationListsFileName() {
    return AnnotationFileStore::fileName(PersistedFile::annotationLists);
}

QString ChartSettingsStore::defaultCatalogueResourcePath() {
    return QStringLiteral(":/SpectralLines.csv");
}

ChartSettingsStore::ChartSettingsStore(const QString& storageDirectory, QObject* parent)
    : ChartSettingsStore(storageDirectory, defaultCatalogueResourcePath(), parent) {}

ChartSettingsStore::ChartSettingsStore(const QString& storageDirectory, const QString& catalogueResourcePath,
                                       QObject* parent)
    : QObject(parent)
    , m_catalogueResourcePath(catalogueResourcePath)
    , m_files(storageDirectory)
    , m_changes(*this, fieldSignalsInOrder(), &ChartSettingsStore::changed) {
    // The first load runs before the subscription exists, so it never reacts to announcements; the
    // direct connection runs the handler immediately, inside the channel's emission.
    hydrateFromDisk();
    m_savedAnnotationsSubscription =
        connect(&SavedAnnotationsChannel::instance(), &SavedAnnotationsChannel::savedAnnotationsDidChange,
                this, &ChartSettingsStore::handleSavedAnnotationsDidChange, Qt::DirectConnection);
}

ChartSettingsStore::~ChartSettingsStore() {
    disconnect(m_savedAnnotationsSubscription);
}

// ---- observed fields ----

void ChartSettingsStore::setLoadErrorMessage(const std::optional<QString>& message) {
    // Equal values return early, so a no-op set marks nothing and no signal follows; the other
    // setters do the same.
    if (m_loadErrorMessage == message) {
        return;
    }
    m_loadErrorMessage = message;
    m_changes.markChanged(loadErrorMessageField);
}

void ChartSettingsStore::setCustomChartTitle(const QString& title) {
    if (m_customChartTitle == title) {
        return;
    }
    m_customChartTitle = title;
    m_changes.markChanged(customChartTitleField);
}

void ChartSettingsStore::setYAxisLabelOption(YAxisLabelOption option) {
    if (m_yAxisLabelOption == option) {
        return;
    }
    m_yAxisLabelOption = option;
    m_changes.markChanged(yAxisLabelOptionField);
}

// The order in which one operation's changes are announced.
std::span<const ChangeBatcher<ChartSettingsStore>::FieldSignal> ChartSettingsStore::fieldSignalsInOrder() {
    static constexpr ChangeBatcher<ChartSettingsStore>::FieldSignal table[] = {
        {spectralLinesField, &ChartSettingsStore::spectralLinesChanged},
        {annotationListsField, &ChartSettingsStore::annotationListsChanged},
        {loadErrorMessageField, &ChartSettingsStore::loadErrorMessageChanged},
        {customChartTitleField, &ChartSettingsStore::customChartTitleChanged},
        {yAxisLabelOptionField, &ChartSettingsStore::yAxisLabelOptionChanged},
    };
    return table;
}

// ---- changes of the lines and the lists ----

void ChartSettingsStore::setLineFlagAt(std::size_t index, bool enabled) {
    if (m_spectralLines[index].isEnabled == enabled) {
        return;
    }
    m_spectralLines[index].isEnabled = enabled;
    m_changes.markChanged(spectralLinesField);
    // The file holds no enabled flags, so this writes only when an earlier structural change is
    // still unsaved, for instance after a failed write.
    if (!m_isHydratingFromDisk) {
        persistCustomLinesIfNeeded();
    }
}

void ChartSettingsStore::spectralLinesStructureChanged() {
    // Clearing the flag makes persistCustomLinesIfNeeded compare the records; each hydrating
    // caller sets it back to true once loading is done.
    m_customLinesMatchLastSaved = false;
    m_changes.markChanged(spectralLinesField);
    if (!m_isHydratingFromDisk) {
        persistCustomLinesIfNeeded();
    }
}

void ChartSettingsStore::assignSpectralLines(std::vector<SpectralLineEntry> lines) {
    if (lines == m_spectralLines) {
        return;
    }
    m_spectralLines = std::move(lines);
    spectralLinesStructureChanged();
}

void ChartSettingsStore::assignAnnotationLists(std::vector<AnnotationListEntry> lists) {
    if (lists == m_annotationLists) {
        return;
    }
    m_annotationLists = std::move(lists);
    // Lists are only marked here; callers that change them by user action write the file through
    // saveAnnotationLists.
    m_changes.markChanged(annotationListsField);
}

// ---- loading ----

void ChartSettingsStore::hydrateFromDisk() {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    const HydrationScope hydrating(*this);
    // Each load below sets the message on failure, so when several fail, the message of the last
    // failing one remains.
    setLoadErrorMessage(std::nullopt);
    std::vector<SpectralLineEntry> lines = loadDefaultSpectralLines();
    std::vector<SpectralLineEntry> customLines = loadCustomSpectralLines();
    // Custom lines follow the built-in ones, in file order.
    lines.insert(lines.end(), std::make_move_iterator(customLines.begin()),
                 std::make_move_iterator(customLines.end()));
    assignSpectralLines(std::move(lines));
    assignAnnotationLists(loadAnnotationLists());
    // What was just loaded counts as saved, so the first user change is compared with the file's
    // content rather than with nothing.
    m_lastSavedCustomLineRecords = currentCustomLineRecords();
    m_customLinesMatchLastSaved = true;
}

std::vector<SpectralLineEntry> ChartSettingsStore::loadDefaultSpectralLines() {
    // Clearing here drops any earlier message on each call, which is why restoreDefaults sets its
    // own message only after calling this.
    setLoadErrorMessage(std::nullopt);
    if (!QFile::exists(m_catalogueResourcePath)) {
        setLoadErrorMessage(QStringLiteral("SpectralLines.csv not found in app resources."));
        return {};
    }
    const Result<QByteArray, QString> bytes = readAnnotationFile(m_catalogueResourcePath);
    if (!bytes) {
        setLoadErrorMessage(QStringLiteral("Failed to load SpectralLines.csv: ") + bytes.error());
        return {};
    }
    const std::optional<QString> text = decodeUtf8Strictly(*bytes);
    if (!text) {
        setLoadErrorMessage(QStringLiteral("Failed to load SpectralLines.csv: ") +
                            QStringLiteral("The resource is not valid UTF-8 text."));
        return {};
    }
    return parseSpectralLineCSV(*text);
}

std::vector<SpectralLineEntry> ChartSettingsStore::loadCustomSpectralLines() {
    Result<std::vector<SpectralLineEntry>, QString> lines = m_files.loadCustomLines();
    // On failure the custom part is empty and the message is kept; the built-in lines still load.
    if (!lines) {
        setLoadErrorMessage(lines.error());
        return {};
    }
    return std::move(lines).value();
}

std::vector<AnnotationListEntry> ChartSettingsStore::loadAnnotationLists() {
    Result<std::vector<AnnotationListEntry>, QString> lists = m_files.loadAnnotationLists();
    if (!lists) {
        setLoadErrorMessage(lists.error());
        return {};
    }
    return std::move(lists).value();
}

// ---- writing ----

std::vector<CustomSpectralLineRecord> ChartSettingsStore::currentCustomLineRecords() const {
    std::vector<CustomSpectralLineRecord> records;
    for (const SpectralLineEntry& line : m_spectralLines) {
        // Only label and wavelengths go into the file; ids and enabled flags are not written.
        if (line.isCustom) {
            records.push_back(CustomSpectralLineRecord{line.label, line.wavelengths});
        }
    }
    return records;
}

void ChartSettingsStore::persistCustomLinesIfNeeded() {
    if (m_customLinesMatchLastSaved) {
        return;
    }
    std::vector<CustomSpectralLineRecord> records = currentCustomLineRecords();
    // Content brought back to its saved state, such as a line added and removed again, writes
    // nothing.
    if (records == m_lastSavedCustomLineRecords) {
        m_customLinesMatchLastSaved = true;
        return;
    }
    // On failure the flag stays false, so the next change, even a flag change, tries the write
    // again.
    if (!showFileChange(m_files.saveCustomLineRecords(records))) {
        return;
    }
    m_lastSavedCustomLineRecords = std::move(records);
    m_customLinesMatchLastSaved = true;
    sendSavedAnnotationsDidChange();
}

bool ChartSettingsStore::showFileChange(const PersistedFileChange& change) {
    // A change can carry a message even when done, so the message is shown whenever present and
    // success is read from isDone alone.
    if (change.message) {
        setLoadErrorMessage(change.message);
    }
    return change.isDone;
}

void ChartSettingsStore::saveAnnotationLists() {
    // Writes on every call without comparing to the file; only a successful write is announced.
    if (!showFileChange(m_files.saveAnnotationLists(m_annotationLists))) {
        return;
    }
    sendSavedAnnotationsDidChange();
}

// ---- cross-window synchronisation ----

void ChartSettingsStore::sendSavedAnnotationsDidChange() {
    SavedAnnotationsChannel::instance().send(this);
}

void ChartSettingsStore::handleSavedAnnotationsDidChange(ChartSettingsStore* sender) {
    if (sender == this) {
        return;
    }
    reloadPersistedState();
}

void ChartSettingsStore::reloadPersistedState() {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    const HydrationScope hydrating(*this);

    // Built-in lines are kept as they are, flags included; only the custom part is rebuilt from
    // the file.
    std::vector<SpectralLineEntry> lines;
    std::vector<const SpectralLineEntry*> existing;
    for (const SpectralLineEntry& line : m_spectralLines) {
        if (line.isCustom) {
            existing.push_back(&line);
        } else {
            lines.push_back(line);
        }
    }
    // Existing custom lines by key, each key's entries in order; an entry is used at most once.
    QHash<QString, std::vector<std::size_t>> existingByKey;
    // Indexes are pushed from last to first, so each key's vector ends with the earliest entry and
    // back() hands entries out in their original order. Example: existing custom entries 0 and 2
    // share a key, giving {2, 0}. The first matching loaded line takes entry 0, the second takes
    // entry 2, and a third becomes a new entry.
    for (std::size_t i = existing.size(); i-- > 0;) {
        existingByKey[lineKey(existing[i]->label, existing[i]->wavelengths)].push_back(i);
    }
    for (SpectralLineEntry& loaded : loadCustomSpectralLines()) {
        const auto match = existingByKey.find(lineKey(loaded.label, loaded.wavelengths));
        if (match != existingByKey.end() && !match->empty()) {
            // Reusing the existing entry keeps its id and enabled flag; an existing custom line
            // whose key the file no longer has is dropped.
            lines.push_back(*existing[match->back()]);
            match->pop_back();
        } else {
            lines.push_back(std::move(loaded));
        }
    }
    assignSpectralLines(std::move(lines));
    assignAnnotationLists(loadAnnotationLists());
    // The reloaded records count as saved, so this reload causes no write afterwards.
    m_lastSavedCustomLineRecords = currentCustomLineRecords();
    m_customLinesMatchLastSaved = true;
}

// ---- operations ----

void ChartSettingsStore::setLineEnabled(const QUuid& id, bool enabled) {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    for (std::size_t i = 0; i < m_spectralLines.size(); ++i) {
        // Only the first entry with the id changes; an unknown id changes nothing.
        if (m_spectralLines[i].id == id) {
            setLineFlagAt(i, enabled);
            return;
        }
    }
}

bool ChartSettingsStore::isLineEnabled(const QUuid& id) const {
    for (const SpectralLineEntry& line : m_spectralLines) {
        if (line.id == id) {
            return line.isEnabled;
        }
    }
    return false;
}

void ChartSettingsStore::enableLinesInRange(double lowerWavelength, double upperWavelength) {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    for (std::size_t i = 0; i < m_spectralLines.size(); ++i) {
        const std::vector<double>& wavelengths = m_spectralLines[i].wavelengths;
        // Both bounds are inclusive, and a multiplet counts if any of its wavelengths falls
        // inside: 6500..6600 enables a line at 6562.8. With the lower bound above the upper,
        // nothing matches, and lines already enabled outside the range stay on.
        const bool inRange = std::any_of(wavelengths.begin(), wavelengths.end(), [&](double wavelength) {
            return lowerWavelength <= wavelength && wavelength <= upperWavelength;
        });
        if (inRange) {
            setLineFlagAt(i, true);
        }
    }
}

void ChartSettingsStore::disableAllLines() {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    for (std::size_t i = 0; i < m_spectralLines.size(); ++i) {
        setLineFlagAt(i, false);
    }
}

void ChartSettingsStore::addCustomLine(const QString& label, double wavelength, bool enabled) {
    const QString trimmed = label.trimmed();
    // A blank label or an infinite or NaN wavelength is ignored silently, with no entry and no
    // signal.
    if (trimmed.isEmpty() || !std::isfinite(wavelength)) {
        return;
    }
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    m_spectralLines.push_back(
        SpectralLineEntry{makeRandomUuid(), trimmed, withoutNegativeZero({wavelength}), enabled, true});
    spectralLinesStructureChanged();
}

void ChartSettingsStore::removeLine(const QUuid& id) {
    const auto found = std::find_if(m_spectralLines.begin(), m_spectralLines.end(),
                                    [&id](const SpectralLineEntry& line) { return line.id == id; });
    // The search runs before the batch is opened, so an unknown id does nothing at all.
    if (found == m_spectralLines.end()) {
        return;
    }
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    m_spectralLines.erase(found);
    // Built-in lines can be removed too; if the custom records still match those last saved,
    // nothing is written.
    spectralLinesStructureChanged();
}

void ChartSettingsStore::restoreDefaults() {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    // Hydration keeps assignSpectralLines from writing the file, which the reset has already dealt
    // with.
    const HydrationScope hydrating(*this);
    // Resetting removes the lines this window knows of; a file it could not read is kept aside.
    const PersistedFileChange reset = m_files.resetCustomLines();
    if (!reset.isDone) {
        setLoadErrorMessage(reset.message);
        return;
    }
    assignSpectralLines(loadDefaultSpectralLines());
    // Set after loadDefaultSpectralLines, which clears the message first, so the reset's note
    // survives.
    if (reset.message) {
        setLoadErrorMessage(reset.message);
    }
    // No custom lines are left, so the saved records are empty and other stores are told to
    // reload.
    m_lastSavedCustomLineRecords.clear();
    m_customLinesMatchLastSaved = true;
    sendSavedAnnotationsDidChange();
}

std::optional<QUuid> ChartSettingsStore::saveCurrentAsList(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    return storeList(trimmed, enabledLineKeys());
}

QUuid ChartSettingsStore::storeList(const QString& trimmedName, const QSet<QString>& keys) {
    QUuid listId;
    const auto match =
        std::find_if(m_annotationLists.begin(), m_annotationLists.end(),
                     [&](const AnnotationListEntry& list) { return listNamesMatch(list.name, trimmedName); });
    if (match != m_annotationLists.end()) {
        listId = match->id;
        // A matched list keeps its id and takes the typed spelling of the name; it is marked only
        // if name or keys differ, yet the file is written either way.
        if (match->name != trimmedName || match->enabledLineKeys != keys) {
            match->name = trimmedName;
            match->enabledLineKeys = keys;
            m_changes.markChanged(annotationListsField);
        }
    } else {
        listId = makeRandomUuid();
        m_annotationLists.push_back(AnnotationListEntry{listId, trimmedName, keys});
        // New lists are kept sorted by name; an existing list is renamed in place and not
        // resorted.
        sortAnnotationListsByName(m_annotationLists);
        m_changes.markChanged(annotationListsField);
    }
    saveAnnotationLists();
    return listId;
}

void ChartSettingsStore::enableLinesOfList(const QUuid& listId, bool switchOthersOff) {
    const auto list = std::find_if(m_annotationLists.begin(), m_annotationLists.end(),
                                   [&](const AnnotationListEntry& entry) { return entry.id == listId; });
    if (list == m_annotationLists.end()) {
        return;
    }
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    const QSet<QString> keys = list->enabledLineKeys;
    for (std::size_t i = 0; i < m_spectralLines.size(); ++i) {
        // Lines are matched by key (label and wavelengths), so every line sharing a key follows
        // the list, and a key with no line is skipped.
        const bool named = keys.contains(lineKey(m_spectralLines[i].label, m_spectralLines[i].wavelengths));
        if (named) {
            setLineFlagAt(i, true);
        } else if (switchOthersOff) {
            setLineFlagAt(i, false);
        }
    }
}

QSet<QString> ChartSettingsStore::enabledLineKeys() const {
    QSet<QString> keys;
    for (const SpectralLineEntry& line : m_spectralLines) {
        if (line.isEnabled) {
            keys.insert(lineKey(line.label, line.wavelengths));
        }
    }
    return keys;
}

void ChartSettingsStore::setEnabledLineKeys(const QSet<QString>& keys) {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    for (std::size_t i = 0; i < m_spectralLines.size(); ++i) {
        // Every line is set: on when its key is in the set, off otherwise.
        setLineFlagAt(i, keys.contains(lineKey(m_spectralLines[i].label, m_spectralLines[i].wavelengths)));
    }
}

void ChartSettingsStore::applyAnnotationList(const QUuid& listId) {
    enableLinesOfList(listId, true);
}

void ChartSettingsStore::appendAnnotationList(const QUuid& listId) {
    enableLinesOfList(listId, false);
}

void ChartSettingsStore::deleteAnnotationList(const QUuid& listId) {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    const auto removed =
        std::erase_if(m_annotationLists, [&](const AnnotationListEntry& list) { return list.id == listId; });
    // Every list with the id is removed, and the file is written even when none was.
    if (removed > 0) {
        m_changes.markChanged(annotationListsField);
    }
    saveAnnotationLists();
}

Result<QUuid, AnnotationListImportError> ChartSettingsStore::importAnnotationList(const QString& filePath) {
    const Result<QByteArray, QString> bytes = readAnnotationFile(filePath);
    if (!bytes) {
        return AnnotationListImportError::unreadableFile;
    }
    const std::optional<QString> text = decodeUtf8Strictly(*bytes);
    if (!text) {
        return AnnotationListImportError::unreadableFile;
    }
    const AnnotationListCSV parsed = parseAnnotationListCSV(*text, fileNameWithoutExtension(filePath));
    const QString name = parsed.name.trimmed();
    // The name is checked before the rows, so a file with neither reports the missing name.
    if (name.isEmpty()) {
        return AnnotationListImportError::missingListName;
    }
    if (parsed.rows.empty()) {
        return AnnotationListImportError::emptyImport;
    }

    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    QSet<QString> knownKeys;
    knownKeys.reserve(static_cast<qsizetype>(m_spectralLines.size()));
    for (const SpectralLineEntry& line : m_spectralLines) {
        knownKeys.insert(lineKey(line.label, line.wavelengths));
    }
    QSet<QString> keys;
    bool addedLines = false;
    for (const AnnotationListCSVRow& row : parsed.rows) {
        std::vector<double> wavelengths = withoutNegativeZero(row.wavelengths);
        const QString key = lineKey(row.label, wavelengths);
        keys.insert(key);
        // Rows that match a line already present, or an earlier row of the file, add no line but
        // still join the list; new lines start disabled and custom.
        if (knownKeys.contains(key)) {
            continue;
        }
        knownKeys.insert(key);
        m_spectralLines.push_back(
            SpectralLineEntry{makeRandomUuid(), row.label, std::move(wavelengths), false, true});
        addedLines = true;
    }
    // The new lines are written and announced once, after the last row: writing the whole file
    // again for every row costs time that grows with the square of the rows, hours for a list of
    // 100,000 lines. The file ends up the same.
    if (addedLines) {
        spectralLinesStructureChanged();
    }
    // An existing list with a matching name is replaced by the imported keys.
    return storeList(name, keys);
}

ChartSettingsSnapshot ChartSettingsStore::makeSnapshot() const {
    return ChartSettingsSnapshot{m_spectralLines, m_annotationLists, m_customChartTitle, m_yAxisLabelOption};
}

void ChartSettingsStore::restore(const ChartSettingsSnapshot& snapshot) {
    const ChangeBatcher<ChartSettingsStore>::Batch batch(m_changes);
    const HydrationScope hydrating(*this);
    assignSpectralLines(snapshot.spectralLines);
    assignAnnotationLists(snapshot.annotationLists);
    setCustomChartTitle(snapshot.customChartTitle);
    setYAxisLabelOption(snapshot.yAxisLabelOption);
    setLoadErrorMessage(std::nullopt);
    // The reload replaces the snapshot's custom lines and lists with what the files hold, reusing
    // snapshot entries with matching keys; built-in lines, the title and the axis option stay as
    // in the snapshot.
    reloadPersistedState();
}

} // namespace halvane
