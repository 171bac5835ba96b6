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

} // namespace fitstest

} // namespace halvane
