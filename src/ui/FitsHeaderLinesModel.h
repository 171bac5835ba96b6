#pragma once

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace halvane {

/// Where each line of `text` starts when it is split at every '\n', as QString::split(u'\n') would
/// split it (an empty text is one empty line, a final '\n' opens one more empty line), followed by
/// one sentinel: text.size() + 1, the start an extra line after the last would have. Line i spans
/// [starts[i], starts[i + 1] - 1). One pass over the text, no copies of the lines.
std::vector<qsizetype> lineStartOffsets(QStringView text);

/// The lines of a FITS header, one read-only row per line (one per card), for a list view that
/// shows tens of thousands of cards at once: the text is kept whole and each row is cut from it only
/// when the view asks for it.
class FitsHeaderLinesModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit FitsHeaderLinesModel(QObject* parent = nullptr);

    /// Shows `text`, one row per line; does nothing when the text is the one already shown.
    void setText(const QString& text);
    /// The text shown, whole.
    const QString& text() const { return m_text; }
    /// Line `row` of the text, without its '\n'.
    QString lineAt(int row) const;
    /// The lines of `rows` in row order (each once), joined by "\n": what copying them yields.
    QString joinedLines(const QModelIndexList& rows) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString m_text;
    std::vector<qsizetype> m_lineStarts; ///< lineStartOffsets(m_text)
};

} // namespace halvane
