/*
 * Serves a FITS header's text as a flat, read-only list model whose rows are its lines. setText
 * keeps the text whole and recomputes a table of line start offsets inside a model reset.
 * rowCount, data and lineAt read only that table and cut each row out of the text on demand, so
 * m_lineStarts must always match m_text. joinedLines builds copy text from a selection by going
 * through lineAt in row order.
 */
#include "FitsHeaderLinesModel.h"

#include <algorithm>

namespace halvane {

std::vector<qsizetype> lineStartOffsets(QStringView text) {
    std::vector<qsizetype> starts;
    // A FITS card is 80 characters; reserving for that avoids regrowing on big headers.
    starts.reserve(std::size_t(text.size() / 80 + 2));
    starts.push_back(0);
    // QStringView::indexOf scans many characters per step, which a header of tens of thousands of
    // cards notices.
    for (qsizetype newline = text.indexOf(u'\n'); newline >= 0; newline = text.indexOf(u'\n', newline + 1)) {
        // Example: for "ab\ncd" the newline at 2 adds start 3, and the sentinel then makes {0, 3,
        // 6}, so the lines are [0, 2) and [3, 5).
        starts.push_back(newline + 1);
    }
    // The sentinel sits one past the end, so the last line loses one character in lineAt's length
    // exactly as a line ending in '\n' does.
    starts.push_back(text.size() + 1);
    return starts;
}

FitsHeaderLinesModel::FitsHeaderLinesModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_lineStarts(lineStartOffsets(m_text)) {}

void FitsHeaderLinesModel::setText(const QString& text) {
    // Skipping the reset when nothing changed lets views keep their selection and scroll position.
    if (text == m_text) {
        return;
    }
    beginResetModel();
    m_text = text;
    m_lineStarts = lineStartOffsets(m_text);
    endResetModel();
}

QString FitsHeaderLinesModel::lineAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return QString();
    }
    const qsizetype start = m_lineStarts[std::size_t(row)];
    // Length is the next start minus one (its '\n' or the sentinel's extra 1) minus this start.
    return m_text.mid(start, m_lineStarts[std::size_t(row) + 1] - 1 - start);
}

QString FitsHeaderLinesModel::joinedLines(const QModelIndexList& rows) const {
    std::vector<int> numbers;
    numbers.reserve(std::size_t(rows.size()));
    for (const QModelIndex& index : rows) {
        if (index.isValid() && index.model() == this) {
            numbers.push_back(index.row());
        }
    }
    std::sort(numbers.begin(), numbers.end());
    // Sorting then unique drops rows selected more than once, e.g. 5, 2, 5 becomes 2, 5.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QString joined;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            joined += u'\n';
        }
        joined += lineAt(numbers[i]);
    }
    return joined;
}

int FitsHeaderLinesModel::rowCount(const QModelIndex& parent) const {
    // One less than the offsets, for the sentinel; since the table always holds at least 0 and the
    // sentinel, this is never below one.
    return parent.isValid() ? 0 : int(m_lineStarts.size() - 1);
}

QVariant FitsHeaderLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this || role != Qt::DisplayRole) {
        return QVariant();
    }
    return lineAt(index.row());
}

Qt::ItemFlags FitsHeaderLinesModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

} // namespace halvane
