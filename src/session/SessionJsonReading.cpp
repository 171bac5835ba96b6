/*
 * Reads session JSON back into a SessionDocument, refusing the whole file at the first fault.
 * readSessionJson parses the bytes with QJsonDocument, checks the format name and version, then
 * hands each frame to readFrame. readFrame hands its tabs to readTab, and so on down to series,
 * overlays, rows and panel settings. Each reader fills a fresh value through its own JsonFields
 * and returns it only if ok() still holds at the end. A fault anywhere therefore becomes nullopt
 * at every level above, and finally the damaged() message. Keys that no reader asks for are never
 * looked at.
 */
#include "SessionJson.h"

#include "SeriesColorText.h"
#include "SessionErrorTexts.h"

#include "measure/MeasurementJson.h"
#include "measure/MeasurementJsonReading.h"
#include "support/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvane {

// The reading half of SessionJson.h. Every part is read into a fresh value and handed on only
// when whole, so a damaged file gives the error and no partial session. QJsonDocument bounds the
// nesting depth, and every container grows with the file's own elements only.

namespace {

// Upper bound for row ids and the colour index. Each call gives its own lower bound.
constexpr int maxInt = std::numeric_limits<int>::max();
// Far beyond any screen, small enough that x + width stays an int.
constexpr int maxCoordinate = 1 << 24;

// A missing key and an explicit null both mean no interval, matching what the writer's
// optionalInterval() produces. Any other value is read as an interval into a freshly emplaced one.
void readOptionalInterval(JsonFields& fields, QLatin1StringView key, OptionalInterval& out) {
    const QJsonValue member = fields.value(key);
    if (member.isUndefined() || member.isNull()) {
        out.reset();
        return;
    }
    readInterval(fields, key, out.emplace());
}

// An absent key leaves `out` as it was, so a missing id keeps the struct's default.
void readUuid(JsonFields& fields, QLatin1StringView key, QUuid& out) {
    QString text;
    fields.readString(key, text);
    if (fields.value(key).isUndefined()) {
        return;
    }
    const QUuid id = QUuid::fromString(text);
    // fromString() gives the null id for text that is no id at all.
    if (id.isNull() && text != QUuid().toString(QUuid::WithoutBraces) && text != QUuid().toString()) {
        // The null id's own text, braced or not, is accepted and stored as the null id. Any other
        // text that parses to null fails the fields.
        fields.fail();
        return;
    }
    out = id;
}

// An absent colour keeps the default. A present one must be text that seriesColorFromText accepts,
// e.g. "#1A2b3C" passes and "#12345" fails.
void readColor(JsonFields& fields, QLatin1StringView key, SeriesColor& out) {
    if (fields.value(key).isUndefined()) {
        return;
    }
    QString text;
    fields.readString(key, text);
    const std::optional<SeriesColor> color = seriesColorFromText(text);
    if (!color) {
        fields.fail();
        return;
    }
    out = *color;
}

// The reference wavelength divides velocities: anything but a positive one is no velocity plot.
void readReferenceWavelength(JsonFields& fields, double& out) {
    fields.readNumber(QLatin1StringView("referenceWavelength"), out);
    // The negated test also refuses NaN, since NaN > 0 is false. Zero and negative values fail as
    // well.
    if (!(out > 0.0)) {
        fields.fail();
    }
}

std::optional<SessionSeries> readSeries(const QJsonValue& value) {
    JsonFields fields(value);
    SessionSeries series;
    readUuid(fields, QLatin1StringView("id"), series.id);
    fields.readString(QLatin1StringView("absolutePath"), series.absolutePath);
    fields.readString(QLatin1StringView("relativePath"), series.relativePath);
    QString sha256Hex;
    fields.readString(QLatin1StringView("sha256"), sha256Hex);
    // An empty string means the hash is unknown, and sha256 stays empty. Otherwise the text must
    // be exactly 64 hex digits of either case, giving 32 bytes. With 63 digits, or with a 'g'
    // among them, the series is refused at once.
    if (!sha256Hex.isEmpty()) {
        const QByteArray latin1 = sha256Hex.toLatin1();
        const bool isHex =
            sha256Hex.size() == 64 && std::all_of(latin1.begin(), latin1.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            });
        if (!isHex) {
            return std::nullopt;
        }
        series.sha256 = QByteArray::fromHex(latin1);
    }
    readColor(fields, QLatin1StringView("color"), series.color);
    fields.readBool(QLatin1StringView("visible"), series.isVisible);
    fields.readNumber(QLatin1StringView("normalizationScale"), series.normalizationScale);
    fields.readNumber(QLatin1StringView("xShift"), series.xShift);
    fields.readNumber(QLatin1StringView("yShift"), series.yShift);
    return fields.ok() ? std::optional(series) : std::nullopt;
}

std::optional<PlotXAxisMode> readAxis(const QJsonObject& object) {
    JsonFields fields(object);
    // The mode starts as wavelength, and that value stands when no mode is read. A wavelength axis
    // ignores any velocity keys the object carries.
    QString mode = QStringLiteral("wavelength");
    fields.readString(QLatin1StringView("mode"), mode);
    if (mode == u"wavelength") {
        return fields.ok() ? std::optional(PlotXAxisMode::wavelength()) : std::nullopt;
    }
    // Any mode name other than the two known ones refuses the axis.
    if (mode != u"velocity") {
        return std::nullopt;
    }
    // A velocity axis is returned only when the positive reference wavelength and both domains all
    // read cleanly.
    PlotXAxisMode axis;
    axis.kind = PlotXAxisMode::Kind::velocity;
    readReferenceWavelength(fields, axis.referenceWavelength);
    readInterval(fields, QLatin1StringView("domain"), axis.velocityDomainKmS);
    readInterval(fields, QLatin1StringView("fullDomain"), axis.fullVelocityDomainKmS);
    return fields.ok() ? std::optional(axis) : std::nullopt;
}

std::optional<VelocityOverlayEntry> readOverlay(const QJsonValue& value) {
    JsonFields fields(value);
    VelocityOverlayEntry overlay;
    readUuid(fields, QLatin1StringView("id"), overlay.id);
    fields.readString(QLatin1StringView("label"), overlay.label);
    readReferenceWavelength(fields, overlay.referenceWavelength);
    readInterval(fields, QLatin1StringView("domain"), overlay.velocityDomainKmS);
    return fields.ok() ? std::optional(overlay) : std::nullopt;
}

std::optional<MeasurementRow> readRow(const QJsonValue& value) {
    JsonFields fields(value);
    MeasurementRow row;
    // The selection refers to rows by id, and no row goes without one (0 is none).
    if (fields.value(QLatin1StringView("id")).isUndefined()) {
        return std::nullopt;
    }
    // The id must lie in 1..maxInt. An absent id was already refused above, so the range is the
    // remaining test.
    fields.readInteger(QLatin1StringView("id"), row.id, 1, maxInt);
    readUuid(fields, QLatin1StringView("seriesId"), row.seriesId);
    fields.readString(QLatin1StringView("seriesName"), row.seriesName);
    readColor(fields, QLatin1StringView("seriesColor"), row.seriesColor);
    // The measurement is read from the same row object, whose measurement members sit beside the
    // row's own keys. If that read fails, the row is refused.
    std::optional<LineMeasurement> measurement = measurementFromJson(value.toObject());
    if (!measurement) {
        return std::nullopt;
    }
    row.measurement = std::move(*measurement);
    // These are read after the measurement, so they overwrite whatever measurementFromJson
    // produced for the same two fields.
    fields.readOptionalNumber(QLatin1StringView("typedRestWavelength"),
                              row.measurement.settings.restWavelength);
    fields.readOptionalNumber(QLatin1StringView("momentSigma"), row.measurement.momentSigma);
    return fields.ok() ? std::optional(std::move(row)) : std::nullopt;
}

std::optional<MeasurementPanelSettings> readPanel(const QJsonObject& object) {
    JsonFields fields(object);
    MeasurementPanelSettings panel;
    // The mode name starts as the default panel's, so a missing key keeps that mode. An unknown
    // name refuses the panel.
    QString modeName = continuumModeName(panel.continuumMode);
    fields.readString(QLatin1StringView("continuumMode"), modeName);
    const std::optional<ContinuumMode> mode = continuumModeFromName(modeName);
    if (!mode) {
        return std::nullopt;
    }
    panel.continuumMode = *mode;
    readOptionalInterval(fields, QLatin1StringView("leftSidebandWindow"), panel.leftSidebandWindow);
    readOptionalInterval(fields, QLatin1StringView("rightSidebandWindow"), panel.rightSidebandWindow);
    fields.readOptionalNumber(QLatin1StringView("restWavelength"), panel.restWavelength);
    return fields.ok() ? std::optional(panel) : std::nullopt;
}

std::optional<MeasurementsSnapshot> readMeasurements(const QJsonObject& object) {
    JsonFields fields(object);
    MeasurementsSnapshot measurements;
    // One bad row refuses the whole measurements block.
    for (const QJsonValue element : fields.array(QLatin1StringView("rows"))) {
        std::optional<MeasurementRow> row = readRow(element);
        if (!row) {
            return std::nullopt;
        }
        measurements.rows.push_back(std::move(*row));
    }
    // selectedRowId may be null. When present, it and nextRowId must both lie in 1..maxInt.
    fields.readOptionalInteger(QLatin1StringView("selectedRowId"), measurements.selectedRowId, 1, maxInt);
    fields.readInteger(QLatin1StringView("nextRowId"), measurements.nextRowId, 1, maxInt);
    // A missing panel object keeps the default settings. A present one with a bad member refuses
    // the block.
    if (const std::optional<QJsonObject> panel = fields.object(QLatin1StringView("panel"))) {
        const std::optional<MeasurementPanelSettings> settings = readPanel(*panel);
        if (!settings) {
            return std::nullopt;
        }
        measurements.settings = *settings;
    }
    fields.readBool(QLatin1StringView("panelShown"), measurements.isPanelPresented);
    return fields.ok() ? std::optional(std::move(measurements)) : std::nullopt;
}

std::optional<SessionTab> readTab(const QJsonValue& value) {
    JsonFields fields(value);
    SessionTab tab;
    for (const QJsonValue element : fields.array(QLatin1StringView("series"))) {
        std::optional<SessionSeries> series = readSeries(element);
        if (!series) {
            return std::nullopt;
        }
        tab.series.push_back(std::move(*series));
    }
    fields.readInteger(QLatin1StringView("colorIndex"), tab.colorIndex, 0, maxInt);
    for (const QJsonValue key : fields.array(QLatin1StringView("enabledLineKeys"))) {
        // A non-string key refuses the tab rather than being dropped.
        if (!key.isString()) {
            return std::nullopt;
        }
        tab.enabledLineKeys << key.toString();
    }
    // Sorting keeps the sorted order SessionTab documents, whatever order the file lists the keys
    // in.
    tab.enabledLineKeys.sort();
    fields.readString(QLatin1StringView("title"), tab.customChartTitle);
    // The label starts as relativeIntensity, and only "flux" changes it. Any other name refuses
    // the tab.
    QString yAxisLabel = QStringLiteral("relativeIntensity");
    fields.readString(QLatin1StringView("yAxisLabel"), yAxisLabel);
    if (yAxisLabel == u"flux") {
        tab.yAxisLabelOption = YAxisLabelOption::flux;
    } else if (yAxisLabel != u"relativeIntensity") {
        return std::nullopt;
    }
    fields.readBool(QLatin1StringView("sidebarShown"), tab.isSeriesSidebarPresented);
    if (const std::optional<QJsonObject> zoom = fields.object(QLatin1StringView("zoom"))) {
        // Zoom is read through its own JsonFields, so its fault has to be checked here; the tab's
        // ok() would not see it.
        JsonFields zoomFields(*zoom);
        readOptionalInterval(zoomFields, QLatin1StringView("x"), tab.zoomDomain);
        readOptionalInterval(zoomFields, QLatin1StringView("y"), tab.yZoomDomain);
        if (!zoomFields.ok()) {
            return std::nullopt;
        }
    }
    // A missing axis object keeps the default mode. A present but bad one refuses the tab.
    if (const std::optional<QJsonObject> axis = fields.object(QLatin1StringView("axis"))) {
        const std::optional<PlotXAxisMode> mode = readAxis(*axis);
        if (!mode) {
            return std::nullopt;
        }
        tab.xAxisMode = *mode;
    }
    for (const QJsonValue element : fields.array(QLatin1StringView("velocityOverlays"))) {
        std::optional<VelocityOverlayEntry> overlay = readOverlay(element);
        if (!overlay) {
            return std::nullopt;
        }
        tab.velocityOverlays.push_back(std::move(*overlay));
    }
    fields.readBool(QLatin1StringView("normaliseVelocityOverlays"), tab.normaliseVelocityOverlays);
    fields.readNumber(QLatin1StringView("velocityOverlayYShift"), tab.velocityOverlayYShift);
    // A missing measurements object keeps the default snapshot. A bad one refuses the tab.
    if (const std::optional<QJsonObject> object = fields.object(QLatin1StringView("measurements"))) {
        std::optional<MeasurementsSnapshot> measurements = readMeasurements(*object);
        if (!measurements) {
            return std::nullopt;
        }
        tab.measurements = std::move(*measurements);
    }
    return fields.ok() ? std::optional(std::move(tab)) : std::nullopt;
}

// A missing or null geometry gives the empty QRect, meaning unknown. Otherwise the value needs
// exactly four integers: x and y within ±2^24, width and height within 0..2^24. For example,
// [100,50,800,600] gives that rectangle, while three numbers or a negative width refuse the frame.
std::optional<QRect> readGeometry(const QJsonValue& value) {
    if (value.isUndefined() || value.isNull()) {
        return QRect();
    }
    const QJsonArray numbers = value.toArray();
    // toArray() gives an empty array for a non-array, so the isArray() test is what refuses, say,
    // a string.
    if (!value.isArray() || numbers.size() != 4) {
        return std::nullopt;
    }
    const std::optional<int> x = JsonFields::integer(numbers.at(0), -maxCoordinate, maxCoordinate);
    const std::optional<int> y = JsonFields::integer(numbers.at(1), -maxCoordinate, maxCoordinate);
    const std::optional<int> width = JsonFields::integer(numbers.at(2), 0, maxCoordinate);
    const std::optional<int> height = JsonFields::integer(numbers.at(3), 0, maxCoordinate);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return QRect(*x, *y, *width, *height);
}

std::optional<SessionFrame> readFrame(const QJsonValue& value) {
    JsonFields fields(value);
    SessionFrame frame;
    const std::optional<QRect> geometry = readGeometry(fields.value(QLatin1StringView("geometry")));
    if (!geometry) {
        return std::nullopt;
    }
    frame.geometry = *geometry;
    fields.readBool(QLatin1StringView("maximized"), frame.isMaximized);
    for (const QJsonValue element : fields.array(QLatin1StringView("tabs"))) {
        std::optional<SessionTab> tab = readTab(element);
        if (!tab) {
            return std::nullopt;
        }
        frame.tabs.push_back(std::move(*tab));
    }
    // The current tab is one of the frame's tabs (0 when it has none).
    const int lastTab = std::max(0, static_cast<int>(frame.tabs.size()) - 1);
    // With 3 tabs the index must be 0..2. With no tabs, only 0 passes.
    fields.readInteger(QLatin1StringView("currentTab"), frame.currentTabIndex, 0, lastTab);
    return fields.ok() ? std::optional(std::move(frame)) : std::nullopt;
}

} // namespace

Result<SessionDocument, QString> readSessionJson(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &parseError);
    // A parse error, or a top level that is an array or a scalar, gives damaged().
    if (parseError.error != QJsonParseError::NoError || !json.isObject()) {
        return session_errors::damaged();
    }
    JsonFields fields(json.object());
    // The value must equal the format name exactly. A missing key or a value of another type also
    // fails the comparison.
    if (fields.value(QLatin1StringView("format")) != QJsonValue(QLatin1StringView(sessionFormatName))) {
        return session_errors::damaged();
    }
    const QJsonValue versionValue = fields.value(QLatin1StringView("version"));
    const std::optional<double> version = JsonFields::finiteNumber(versionValue);
    // A non-number, 0 or 1.5 gives damaged(). 1 reads on, and 2 gives newerVersion(2).
    if (!version || *version < 1 || std::floor(*version) != *version) {
        return session_errors::damaged();
    }
    if (*version > sessionFormatVersion) {
        // Past what a long long holds the number is no version anyone wrote.
        if (*version > 1e15) {
            return session_errors::damaged();
        }
        return session_errors::newerVersion(static_cast<long long>(*version));
    }
    // A file with no frames array is damaged rather than empty. An empty array gives a document
    // with no frames.
    if (!fields.value(QLatin1StringView("frames")).isArray()) {
        return session_errors::damaged();
    }
    SessionDocument document;
    // The first bad frame refuses the whole file.
    for (const QJsonValue element : fields.array(QLatin1StringView("frames"))) {
        std::optional<SessionFrame> frame = readFrame(element);
        if (!frame) {
            return session_errors::damaged();
        }
        document.frames.push_back(std::move(*frame));
    }
    return document;
}

} // namespace halvane
