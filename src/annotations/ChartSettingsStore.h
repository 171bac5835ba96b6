#pragma once

#include "AnnotationFileStore.h"
#include "AnnotationListImport.h"
#include "SpectralLineRecords.h"

#include "support/ChangeBatcher.h"
#include "support/Result.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <span>
#include <vector>

namespace halvane {

/// One window's annotation settings: the spectral lines (catalogue, then custom) with their enabled
/// flags, the annotation lists, the chart title, the y axis label and the message slot for load and
/// save failures.
///
/// Custom lines and lists are shared by all windows: every change is written at once to
/// custom-spectral-lines.json or annotation-lists.json in the storage directory and announced on
/// SavedAnnotationsChannel, whereupon every other live store reloads both files. Enabled flags, the
/// title and the y axis label belong to this window only and are never written.
///
/// Observers: each of the five observed fields has its own signal, and changed() follows any of
/// them. Signals are emitted synchronously once the operation that made the change is complete, once
/// per field however many lines the operation touched.
class ChartSettingsStore : public QObject {
    Q_OBJECT
public:
    /// The file names in the storage directory and the catalogue resource looked up by default.
    static QString customLinesFileName();          ///< "custom-spectral-lines.json"
    static QString annotationListsFileName();      ///< "annotation-lists.json"
    static QString defaultCatalogueResourcePath(); ///< ":/SpectralLines.csv"

    /// A store that keeps its files in `storageDirectory` (created only when a file is first
    /// written) and reads the catalogue from the application's resource. Loads the catalogue and
    /// both files, then subscribes to SavedAnnotationsChannel.
    explicit ChartSettingsStore(const QString& storageDirectory, QObject* parent = nullptr);

    /// As above, with the catalogue read from `catalogueResourcePath` instead.
    ChartSettingsStore(const QString& storageDirectory, const QString& catalogueResourcePath,
                       QObject* parent = nullptr);

    ~ChartSettingsStore() override;

    /// Catalogue lines in resource order, then custom lines.
    const std::vector<SpectralLineEntry>& spectralLines() const { return m_spectralLines; }
    /// The annotation lists, sorted by name.
    const std::vector<AnnotationListEntry>& annotationLists() const { return m_annotationLists; }
    /// The last load, save or import failure, or absent.
    const std::optional<QString>& loadErrorMessage() const { return m_loadErrorMessage; }
    /// The title the plot shows; empty means its automatic title.
    const QString& customChartTitle() const { return m_customChartTitle; }
    YAxisLabelOption yAxisLabelOption() const { return m_yAxisLabelOption; }
    const QString& storageDirectory() const { return m_files.storageDirectory(); }

    /// Plain assignments with notification; nothing is written.
    void setLoadErrorMessage(const std::optional<QString>& message);
    void setCustomChartTitle(const QString& title);
    void setYAxisLabelOption(YAxisLabelOption option);

    /// Switches the first line with `id` on or off; nothing if there is none.
    void setLineEnabled(const QUuid& id, bool enabled);
    /// Whether the first line with `id` is on; false if there is none.
    bool isLineEnabled(const QUuid& id) const;
    /// "Annotate": switches on every line with a wavelength w, lowerWavelength <= w <=
    /// upperWavelength (Å); other lines keep their flag.
    void enableLinesInRange(double lowerWavelength, double upperWavelength);
    /// "Clear All Annotations": switches every line off.
    void disableAllLines();
    /// The keys (see lineKey) of the lines that are on.
    QSet<QString> enabledLineKeys() const;
    /// Switches on exactly the lines whose keys `keys` holds and every other line off.
    void setEnabledLineKeys(const QSet<QString>& keys);
    /// Appends a custom line with the trimmed label and one wavelength (Å); nothing when the label is
    /// blank or the wavelength is not a finite number (which the file could not hold).
    void addCustomLine(const QString& label, double wavelength, bool enabled);
    /// Removes the first line with `id`. A removed custom line leaves the file and every window; a
    /// removed catalogue line is gone from this window until its catalogue is loaded again.
    void removeLine(const QUuid& id);
    /// Deletes the custom-lines file and reloads the catalogue, all lines off; the other windows
    /// lose their custom lines too. Lists, title and y axis label stay.
    void restoreDefaults();

    /// Saves the enabled lines' keys as a list named `name` (trimmed). A list whose name matches
    /// ignoring case and diacritics is replaced and renamed in place; otherwise a new list is added.
    /// Returns the list's id (also when writing failed), or absent for a blank name.
    std::optional<QUuid> saveCurrentAsList(const QString& name);
    /// Switches on exactly the lines whose keys the list holds; nothing for an unknown id.
    void applyAnnotationList(const QUuid& listId);
    /// Switches on the lines whose keys the list holds; other lines keep their flag.
    void appendAnnotationList(const QUuid& listId);
    /// Removes every list with `listId` and writes the lists file (also when none was removed).
    void deleteAnnotationList(const QUuid& listId);

    /// Imports a custom list CSV: adds a custom line for every row that is not a known line yet and
    /// stores the list under its name, replacing a list of the same name. Switches nothing on.
    Result<QUuid, AnnotationListImportError> importAnnotationList(const QString& filePath);

    /// A copy of the lines, lists, title and y axis label.
    ChartSettingsSnapshot makeSnapshot() const;
    /// Takes a snapshot's state, then reloads custom lines and lists from disk: snapshot custom lines
    /// stay only where their key is still on disk, and the lists are the file's.
    void restore(const ChartSettingsSnapshot& snapshot);

    /// Reloads custom lines and lists from disk, keeping this window's entries (id, flag, spelling)
    /// for lines still on disk. Writes nothing and announces nothing. Runs when another store writes.
    void reloadPersistedState();

Q_SIGNALS:
    void spectralLinesChanged();
    void annotationListsChanged();
    void loadErrorMessageChanged();
    void customChartTitleChanged();
    void yAxisLabelOptionChanged();
    /// After any of the five signals above.
    void changed();

private:
    enum ChangedField : unsigned {
        spectralLinesField = 1U << 0,
        annotationListsField = 1U << 1,
        loadErrorMessageField = 1U << 2,
        customChartTitleField = 1U << 3,
        yAxisLabelOptionField = 1U << 4,
    };
    class HydrationScope;

    void hydrateFromDisk();
    std::vector<SpectralLineEntry> loadDefaultSpectralLines();
    std::vector<SpectralLineEntry> loadCustomSpectralLines();
    std::vector<AnnotationListEntry> loadAnnotationLists();

    std::vector<CustomSpectralLineRecord> currentCustomLineRecords() const;
    void persistCustomLinesIfNeeded();
    bool showFileChange(const PersistedFileChange& change);
    void saveAnnotationLists();
    void sendSavedAnnotationsDidChange();
    void handleSavedAnnotationsDidChange(ChartSettingsStore* sender);

    QUuid storeList(const QString& trimmedName, const QSet<QString>& keys);
    void enableLinesOfList(const QUuid& listId, bool switchOthersOff);

    // Each change of spectralLines goes through one of these; they notify and run the persistence
    // check that every change of the lines is owed.
    void setLineFlagAt(std::size_t index, bool enabled);
    void spectralLinesStructureChanged();
    void assignSpectralLines(std::vector<SpectralLineEntry> lines);
    void assignAnnotationLists(std::vector<AnnotationListEntry> lists);
    static std::span<const ChangeBatcher<ChartSettingsStore>::FieldSignal> fieldSignalsInOrder();

    QString m_catalogueResourcePath;

    std::vector<SpectralLineEntry> m_spectralLines;
    std::vector<AnnotationListEntry> m_annotationLists;
    std::optional<QString> m_loadErrorMessage;
    QString m_customChartTitle;
    YAxisLabelOption m_yAxisLabelOption = YAxisLabelOption::relativeIntensity;
    QMetaObject::Connection m_savedAnnotationsSubscription;
    bool m_isHydratingFromDisk = false;
    std::vector<CustomSpectralLineRecord> m_lastSavedCustomLineRecords;

    // True while the custom lines are known to equal m_lastSavedCustomLineRecords. Only a change of
    // which lines exist or of their labels or wavelengths can end that; a flag change cannot, so the
    // check owed after each flag change costs nothing while this holds.
    bool m_customLinesMatchLastSaved = true;

    AnnotationFileStore m_files;

    ChangeBatcher<ChartSettingsStore> m_changes;
};

} // namespace halvane
