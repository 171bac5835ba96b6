/*
 * Turns a SessionDocument into indented JSON text, assembled by hand from strings.
 * writeSessionJson walks the frames, then each frame's tabs, then each tab's series, line keys,
 * overlays and measurement rows. Every helper returns the finished JSON fragment for one value,
 * and its caller pastes that fragment in as a member. ObjectText and arrayText do the joining and
 * the indentation. The nesting depth is passed down so that each block's members and closing
 * bracket line up under its parent. Leaf values (series, overlays, rows, axis, zoom, panel) are
 * compact one-line objects.
 */
#include "SessionJson.h"

#include "SeriesColorText.h"

#include "measure/MeasurementJson.h"
#include "support/JsonText.h"

#include <QStringList>

namespace halvane {

// The writing half; SessionJsonReading.cpp reads. Written by hand rather than through
// QJsonDocument, which sorts keys (the format name and version must come first) and would not
// choose the number forms.

namespace {

// Every string goes through this one escaping, keys included, so keys and values are quoted the
// same way.
QString text(const QString& value) {
    return jsonStringLiteral(value, JsonEscaping::lineSafe);
}

QString number(double value) {
    return jsonNumber(value);
}

// An absent optional becomes the literal null rather than a missing key, so the member is present
// in every file.
QString optionalNumber(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : QStringLiteral("null");
}

QString boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Ids are written without braces.
QString uuid(const QUuid& id) {
    return text(id.toString(QUuid::WithoutBraces));
}

// An interval is a two-number array, low then high, with no spaces, matching the compact objects
// it sits in.
QString interval(const Interval& value) {
    return u'[' + number(value.lo) + u',' + number(value.hi) + u']';
}

QString optionalInterval(const OptionalInterval& value) {
    return value ? interval(*value) : QStringLiteral("null");
}

// One object whose members are laid out one per line at `depth` levels of indentation; compact
// objects (one line) pass a negative depth.
class ObjectText {
public:
    explicit ObjectText(int depth)
        : m_depth(depth) {}

    ObjectText& add(const char* key, const QString& valueJson) {
        // Compact objects write "key":value with no space. Indented ones put a space after the
        // colon.
        m_members << text(QLatin1StringView(key)) + (m_depth < 0 ? u":" : u": ") + valueJson;
        return *this;
    }
    /// Members written elsewhere as "key":value pairs, appended as they are.
    ObjectText& addRaw(const QString& membersJson) {
        m_members << membersJson;
        return *this;
    }

    QString toString() const {
        if (m_depth < 0) {
            return u'{' + m_members.join(u',') + u'}';
        }
        // Members sit one level deeper than the braces. At depth 2 they get 6 spaces and the
        // closing brace gets 4, so a child written at depth+1 lines up under its parent's members.
        const QString inner = QString(2 * (m_depth + 1), u' ');
        const QString outer = QString(2 * m_depth, u' ');
        return u"{\n" + inner + m_members.join(u",\n" + inner) + u'\n' + outer + u'}';
    }

private:
    int m_depth;
    QStringList m_members;
};

// An array of compact values, one per line at `depth` levels of indentation.
QString arrayText(const QStringList& values, int depth) {
    // An empty list stays on one line as [] rather than becoming an empty indented block.
    if (values.isEmpty()) {
        return QStringLiteral("[]");
    }
    // Elements are indented by depth+1 levels and the bracket closes at depth. For a tab at depth
    // 4, tabText passes 5, so series lines get 12 spaces and the bracket closes at 10, the tab's
    // own member indentation.
    const QString inner = QString(2 * (depth + 1), u' ');
    return u"[\n" + inner + values.join(u",\n" + inner) + u'\n' + QString(2 * depth, u' ') + u']';
}

// Any option other than flux is written as relativeIntensity, which is also the reader's default
// name.
QString yAxisLabelName(YAxisLabelOption option) {
    return option == YAxisLabelOption::flux ? QStringLiteral("flux") : QStringLiteral("relativeIntensity");
}

// The hash goes out as 64 lower-case hex characters for its 32 bytes. An empty hash becomes the
// empty string, which the reader takes as unknown.
QString seriesText(const SessionSeries& series) {
    return ObjectText(-1)
        .add("id", uuid(series.id))
        .add("absolutePath", text(series.absolutePath))
        .add("relativePath", text(series.relativePath))
        .add("sha256", text(QString::fromLatin1(series.sha256.toHex())))
        .add("color", text(seriesColorText(series.color)))
        .add("visible", boolean(series.isVisible))
        .add("normalizationScale", number(series.normalizationScale))
        .add("xShift", number(series.xShift))
        .add("yShift", number(series.yShift))
        .toString();
}

// A wavelength axis writes only its mode. The reference wavelength and both domains are written
// only for a velocity axis.
QString axisText(const PlotXAxisMode& mode) {
    ObjectText axis(-1);
    if (!mode.isVelocity()) {
        return axis.add("mode", text(QStringLiteral("wavelength"))).toString();
    }
    return axis.add("mode", text(QStringLiteral("velocity")))
        .add("referenceWavelength", number(mode.referenceWavelength))
        .add("domain", interval(mode.velocityDomainKmS))
        .add("fullDomain", interval(mode.fullVelocityDomainKmS))
        .toString();
}

QString overlayText(const VelocityOverlayEntry& overlay) {
    return ObjectText(-1)
        .add("id", uuid(overlay.id))
        .add("label", text(overlay.label))
        .add("referenceWavelength", number(overlay.referenceWavelength))
        .add("domain", interval(overlay.velocityDomainKmS))
        .toString();
}

// A row carries the whole measurement as the measurement's own JSON members (the same as the
// command line writes), after the row's keys and the two values those members leave out.
QString rowText(const MeasurementRow& row) {
    // The row id is written as a plain integer. The reader accepts it only from 1 upward.
    return ObjectText(-1)
        .add("id", QString::number(row.id))
        .add("seriesId", uuid(row.seriesId))
        .add("seriesName", text(row.seriesName))
        .add("seriesColor", text(seriesColorText(row.seriesColor)))
        .add("typedRestWavelength", optionalNumber(row.measurement.settings.restWavelength))
        .add("momentSigma", optionalNumber(row.measurement.momentSigma))
        .addRaw(measurementJsonMembers(row.measurement))
        .toString();
}

QString panelText(const MeasurementPanelSettings& settings) {
    return ObjectText(-1)
        .add("continuumMode", text(continuumModeName(settings.continuumMode)))
        .add("leftSidebandWindow", optionalInterval(settings.leftSidebandWindow))
        .add("rightSidebandWindow", optionalInterval(settings.rightSidebandWindow))
        .add("restWavelength", optionalNumber(settings.restWavelength))
        .toString();
}

// Rows are compact objects inside an indented array. selectedRowId is written as null when no row
// is selected.
QString measurementsText(const MeasurementsSnapshot& measurements, int depth) {
    QStringList rows;
    for (const MeasurementRow& row : measurements.rows) {
        rows << rowText(row);
    }
    return ObjectText(depth)
        .add("rows", arrayText(rows, depth + 1))
        .add("selectedRowId", measurements.selectedRowId ? QString::number(*measurements.selectedRowId)
                                                         : QStringLiteral("null"))
        .add("nextRowId", QString::number(measurements.nextRowId))
        .add("panel", panelText(measurements.settings))
        .add("panelShown", boolean(measurements.isPanelPresented))
        .toString();
}

// The three arrays and the measurements block each go one level below the tab's members. Zoom is a
// single compact object holding both optional intervals.
QString tabText(const SessionTab& tab, int depth) {
    QStringList series;
    for (const SessionSeries& entry : tab.series) {
        series << seriesText(entry);
    }
    QStringList keys;
    for (const QString& key : tab.enabledLineKeys) {
        keys << text(key);
    }
    QStringList overlays;
    for (const VelocityOverlayEntry& overlay : tab.velocityOverlays) {
        overlays << overlayText(overlay);
    }
    return ObjectText(depth)
        .add("series", arrayText(series, depth + 1))
        .add("colorIndex", QString::number(tab.colorIndex))
        .add("enabledLineKeys", arrayText(keys, depth + 1))
        .add("title", text(tab.customChartTitle))
        .add("yAxisLabel", text(yAxisLabelName(tab.yAxisLabelOption)))
        .add("sidebarShown", boolean(tab.isSeriesSidebarPresented))
        .add("zoom", ObjectText(-1)
                         .add("x", optionalInterval(tab.zoomDomain))
                         .add("y", optionalInterval(tab.yZoomDomain))
                         .toString())
        .add("axis", axisText(tab.xAxisMode))
        .add("velocityOverlays", arrayText(overlays, depth + 1))
        .add("normaliseVelocityOverlays", boolean(tab.normaliseVelocityOverlays))
        .add("velocityOverlayYShift", number(tab.velocityOverlayYShift))
        .add("measurements", measurementsText(tab.measurements, depth + 1))
        .toString();
}

// Tabs sit two levels below the frame: one level for the frame's members and one for the tabs
// array. With the frame at depth 2, each tab object starts at 8 spaces and the array closes at 6.
QString frameText(const SessionFrame& frame, int depth) {
    QStringList tabs;
    for (const SessionTab& tab : frame.tabs) {
        tabs << tabText(tab, depth + 2);
    }
    const QRect& geometry = frame.geometry;
    const QString inner = QString(2 * (depth + 2), u' ');
    // Geometry is written as [x,y,width,height]. An empty QRect is written with its own numbers
    // ([0,0,0,0]), not as null.
    return ObjectText(depth)
        .add("geometry", u'[' + QString::number(geometry.x()) + u',' + QString::number(geometry.y()) + u',' +
                             QString::number(geometry.width()) + u',' + QString::number(geometry.height()) +
                             u']')
        .add("maximized", boolean(frame.isMaximized))
        .add("currentTab", QString::number(frame.currentTabIndex))
        .add("tabs", tabs.isEmpty() ? QStringLiteral("[]")
                                    : u"[\n" + inner + tabs.join(u",\n" + inner) + u'\n' +
                                          QString(2 * (depth + 1), u' ') + u']')
        .toString();
}

} // namespace

// Frames start at depth 2 because the top object's members sit at depth 1. Frame objects therefore
// open at 4 spaces, and the array closes at 2, matching the literal "  ]".
QByteArray writeSessionJson(const SessionDocument& document) {
    QStringList frames;
    for (const SessionFrame& frame : document.frames) {
        frames << frameText(frame, 2);
    }
    const QString inner = QString(4, u' ');
    const QString framesJson =
        frames.isEmpty() ? QStringLiteral("[]") : u"[\n" + inner + frames.join(u",\n" + inner) + u"\n  ]";
    // Members are added in this order so that format and version are the first keys in the file.
    const QString json = ObjectText(0)
                             .add("format", text(QLatin1StringView(sessionFormatName)))
                             .add("version", QString::number(sessionFormatVersion))
                             .add("frames", framesJson)
                             .toString();
    // The text ends with a newline after the closing brace.
    return json.toUtf8() + '\n';
}

} // namespace halvane
