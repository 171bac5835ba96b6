#pragma once

// Small FITS files built in code for the reader tests.

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

namespace fitstest {

/// One header card: the text padded with spaces (or cut) to 80 bytes.
inline QByteArray card(std::string_view text) {
    QByteArray bytes(text.data(), qsizetype(text.size()));
    bytes.resize(80, ' ');
    return bytes;
}

/// A keyword card "KEYWORD = value" with the value from column 11.
inline QByteArray valueCard(std::string_view keyword, std::string_view value) {
    QByteArray text(keyword.data(), qsizetype(keyword.size()));
    text.resize(8, ' ');
    text += "= ";
    text.append(value.data(), qsizetype(value.size()));
    return card(std::string_view(text.constData(), std::size_t(text.size())));
}

/// The cards followed by an END card, padded with spaces to whole 2880-byte blocks.
inline QByteArray header(const std::vector<QByteArray>& cards) {
    QByteArray bytes;
    for (const QByteArray& each : cards) {
        bytes += each;
    }
    bytes += card("END");
    const qsizetype padded = (bytes.size() + 2879) / 2880 * 2880;
    bytes.resize(padded, ' ');
    return bytes;
}

/// Big-endian sample bytes of the given BITPIX (values converted to the sample type as C++ does).
inline QByteArray samples(int bitpix, const std::vector<double>& values) {
    QByteArray bytes;
    for (const double value : values) {
        char buffer[8];
        switch (bitpix) {
        case 8:
            buffer[0] = char(std::uint8_t(value));
            bytes.append(buffer, 1);
            break;
        case 16:
            qToBigEndian(std::int16_t(value), buffer);
            bytes.append(buffer, 2);
            break;
        case 32:
            qToBigEndian(std::int32_t(value), buffer);
            bytes.append(buffer, 4);
            break;
        case -32:
            qToBigEndian(std::bit_cast<std::uint32_t>(float(value)), buffer);
            bytes.append(buffer, 4);
            break;
        case 64:
            qToBigEndian(std::int64_t(value), buffer);
            bytes.append(buffer, 8);
            break;
        default:
            qToBigEndian(std::bit_cast<std::uint64_t>(value), buffer);
            bytes.append(buffer, 8);
            break;
        }
    }
    return bytes;
}

/// Pads data to a whole 2880-byte block with zero bytes, as a FITS writer does.
inline QByteArray paddedData(QByteArray data) {
    data.resize((data.size() + 2879) / 2880 * 2880, '\0');
    return data;
}

/// The mandatory cards of a 1-D primary HDU.
inline std::vector<QByteArray> primaryCards(int bitpix, long long sampleCount) {
    return {valueCard("SIMPLE", "T"), valueCard("BITPIX", std::to_string(bitpix)), valueCard("NAXIS", "1"),
            valueCard("NAXIS1", std::to_string(sampleCount))};
}

/// A complete 1-D FITS file: the mandatory cards, then `extraCards`, then the samples.
inline QByteArray spectrumFile(int bitpix, const std::vector<double>& values,
                               const std::vector<QByteArray>& extraCards = {}) {
    std::vector<QByteArray> cards = primaryCards(bitpix, (long long)values.size());
    cards.insert(cards.end(), extraCards.begin(), extraCards.end());
    return header(cards) + paddedData(samples(bitpix, values));
}

/// The cards of a primary HDU without data (NAXIS = 0), as archives write before their extensions.
inline std::vector<QByteArray> emptyPrimaryCards() {
    return {valueCard("SIMPLE", "T"), valueCard("BITPIX", "8"), valueCard("NAXIS", "0"),
            valueCard("EXTEND", "T")};
}

/// A complete primary HDU without data, with `extraCards` after the mandatory ones.
inline QByteArray emptyPrimary(const std::vector<QByteArray>& extraCards = {}) {
    std::vector<QByteArray> cards = emptyPrimaryCards();
    cards.insert(cards.end(), extraCards.begin(), extraCards.end());
    return header(cards);
}

/// A 1-D IMAGE extension: its mandatory cards, then `extraCards`, then the samples.
inline QByteArray imageExtension(int bitpix, const std::vector<double>& values,
                                 const std::vector<QByteArray>& extraCards = {}) {
    std::vector<QByteArray> cards = {valueCard("XTENSION", "'IMAGE   '"),
                                     valueCard("BITPIX", std::to_string(bitpix)),
                                     valueCard("NAXIS", "1"),
                                     valueCard("NAXIS1", std::to_string(values.size())),
                                     valueCard("PCOUNT", "0"),
                                     valueCard("GCOUNT", "1")};
    cards.insert(cards.end(), extraCards.begin(), extraCards.end());
    return header(cards) + paddedData(samples(bitpix, values));
}

/// One column of a binary table fixture: its name, its type code and the stored (raw) values.
struct TableColumnData {
    std::string name;
    char typeCode = 'D'; ///< B, I, J, K, E, D; others write zero bytes of their width
    std::vector<double> rawValues;
    std::vector<QByteArray> extraCards = {}; ///< e.g. TSCALn/TZEROn, written after the column's cards
    std::string tformOverride = {};          ///< a TFORM value written instead of the derived one
};

inline int tableElementBytes(char typeCode) {
    switch (typeCode) {
    case 'B':
    case 'L':
    case 'A':
        return 1;
    case 'I':
        return 2;
    case 'J':
    case 'E':
        return 4;
    default: // K, D, C
        return 8;
    }
}

/// Big-endian bytes of one table cell of the given type code.
inline QByteArray tableCell(char typeCode, double value) {
    char buffer[8] = {};
    switch (typeCode) {
    case 'B':
        return QByteArray(1, char(std::uint8_t(value)));
    case 'I':
        qToBigEndian(std::int16_t(value), buffer);
        return QByteArray(buffer, 2);
    case 'J':
        qToBigEndian(std::int32_t(value), buffer);
        return QByteArray(buffer, 4);
    case 'K':
        qToBigEndian(std::int64_t(value), buffer);
        return QByteArray(buffer, 8);
    case 'E':
        qToBigEndian(std::bit_cast<std::uint32_t>(float(value)), buffer);
        return QByteArray(buffer, 4);
    case 'D':
        qToBigEndian(std::bit_cast<std::uint64_t>(value), buffer);
        return QByteArray(buffer, 8);
    default:
        return QByteArray(tableElementBytes(typeCode), '\0');
    }
}

/// A BINTABLE extension holding `columns`: one row a sample (every column scalar, one value a row),
/// or one row whose cells hold each column's values as an array.
inline QByteArray binaryTableExtension(const std::vector<TableColumnData>& columns, bool oneRowOfArrays,
                                       const std::vector<QByteArray>& extraCards = {}) {
    const std::size_t rows = oneRowOfArrays || columns.empty() ? 1 : columns.front().rawValues.size();
    long long rowBytes = 0;
    std::vector<QByteArray> columnCards;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TableColumnData& column = columns[c];
        const std::size_t repeat = oneRowOfArrays ? column.rawValues.size() : 1;
        rowBytes += (long long)repeat * tableElementBytes(column.typeCode);
        const std::string number = std::to_string(c + 1);
        columnCards.push_back(valueCard("TTYPE" + number, "'" + column.name + "'"));
        const std::string tform =
            column.tformOverride.empty() ? std::to_string(repeat) + column.typeCode : column.tformOverride;
        columnCards.push_back(valueCard("TFORM" + number, "'" + tform + "'"));
        columnCards.insert(columnCards.end(), column.extraCards.begin(), column.extraCards.end());
    }
    std::vector<QByteArray> cards = {valueCard("XTENSION", "'BINTABLE'"),
                                     valueCard("BITPIX", "8"),
                                     valueCard("NAXIS", "2"),
                                     valueCard("NAXIS1", std::to_string(rowBytes)),
                                     valueCard("NAXIS2", std::to_string(rows)),
                                     valueCard("PCOUNT", "0"),
                                     valueCard("GCOUNT", "1"),
                                     valueCard("TFIELDS", std::to_string(columns.size()))};
    cards.insert(cards.end(), columnCards.begin(), columnCards.end());
    cards.insert(cards.end(), extraCards.begin(), extraCards.end());
    QByteArray data;
    if (oneRowOfArrays) {
        for (const TableColumnData& column : columns) {
            for (const double value : column.rawValues) {
                data += tableCell(column.typeCode, value);
            }
        }
    } else {
        for (std::size_t row = 0; row < rows; ++row) {
            for (const TableColumnData& column : columns) {
                data += tableCell(column.typeCode, column.rawValues[row]);
            }
        }
    }
    return header(cards) + paddedData(data);
}

} // namespace fitstest

} // namespace halvane
