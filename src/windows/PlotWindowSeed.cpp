#include "PlotWindowSeed.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

namespace halvane {

namespace {

QString idKey() {
    return QStringLiteral("id");
}

} // namespace

QJsonObject PlotWindowSeed::toJson() const {
    return QJsonObject{{idKey(), id.toString(QUuid::WithoutBraces)}};
}

std::optional<PlotWindowSeed> PlotWindowSeed::fromJson(const QJsonObject& record) {
    const QJsonValue value = record.value(idKey());
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString();
    // QUuid also accepts braces and silently turns malformed text into the nil UUID; a seed must be
    // the exact standard form, and the nil UUID only when it is spelled out.
    static constexpr qsizetype standardLength = 36;
    if (text.size() != standardLength) {
        return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QUuid().toString(QUuid::WithoutBraces)) {
        return std::nullopt;
    }
    return PlotWindowSeed{id};
}

std::size_t qHash(const PlotWindowSeed& seed, std::size_t hashSeed) noexcept {
    return qHash(seed.id, hashSeed);
}

} // namespace halvane
