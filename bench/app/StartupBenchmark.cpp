// Whole-process timings of the viewer: start-up to the first painted empty window, start-up to a
// painted window showing a 2,000,000-sample spectrum named on the command line, and a second launch
// handing a file to the running viewer until that viewer has painted it.
//
// The program reports its paints when HALVANE_PAINT_PROBE is set: "painted <series count>" at the
// first paint of a frame after each change of the series count, with series only once the chart
// has been painted showing them (the 2,000,000-sample start-up's target: 300 ms or less);
// "exit-empty" and "exit-loaded" make it exit after the first such line (with at least one series
// for the latter), "report" keeps it running. Every process gets its own runtime, configuration
// and data folders, so no other running viewer takes its files. The offscreen platform is used
// unless QT_QPA_PLATFORM says otherwise.

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

QByteArray card(const QByteArray& keyword, const QByteArray& value) {
    QByteArray line = keyword.leftJustified(8, ' ') + "= " + value.rightJustified(20, ' ');
    return line.leftJustified(80, ' ');
}

// A 1-D FITS spectrum (BITPIX -32) of `sampleCount` samples from 3500 Å in steps of 0.002 Å.
void writeFitsSpectrum(const QString& path, int sampleCount) {
    QByteArray header;
    header += card("SIMPLE", "T") + card("BITPIX", "-32") + card("NAXIS", "1") +
              card("NAXIS1", QByteArray::number(sampleCount)) + card("CRVAL1", "3500.0") +
              card("CDELT1", "0.002") + card("CRPIX1", "1.0") + card("OBJNAME", "'Benchmark'");
    header += QByteArray("END").leftJustified(80, ' ');
    header = header.leftJustified(static_cast<int>((header.size() + 2879) / 2880 * 2880), ' ');
    QByteArray data;
    data.reserve(sampleCount * 4 + 2880);
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    for (int index = 0; index < sampleCount; ++index) {
        stream << static_cast<float>(1.0 + 0.2 * std::sin(index * 0.001) + 0.01 * ((index * 7919) % 13));
    }
    data = data.leftJustified(static_cast<int>((data.size() + 2879) / 2880 * 2880), '\0');
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header + data) != header.size() + data.size()) {
        throw std::runtime_error("cannot write the benchmark spectrum");
    }
}

class ViewerFolders {
public:
    ViewerFolders() {
        QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QProcessEnvironment environment(const QString& probeMode) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folder.filePath(QStringLiteral("data")));
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        environment.insert(QStringLiteral("HALVANE_PAINT_PROBE"), probeMode);
        return environment;
    }

    QString filePath(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

// Reads the process's output until a line starts with `prefix` (and, for a count, names at least
// `minimumSeries`); false on timeout or exit.
bool waitForPaint(QProcess& process, QByteArray& output, long long minimumSeries) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        int lineEnd = -1;
        while ((lineEnd = output.indexOf('\n')) >= 0) {
            const QByteArray line = output.left(lineEnd);
            output.remove(0, lineEnd + 1);
            if (line.startsWith("painted ") && line.mid(8).toLongLong() >= minimumSeries) {
                return true;
            }
        }
        if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning) {
            return false;
        }
        output += process.readAllStandardOutput();
    }
    return false;
}

void timeStartUp(benchmark::State& state, const QStringList& arguments, const QString& probeMode,
                 long long minimumSeries) {
    const ViewerFolders folders;
    for (auto _ : state) {
        QProcess viewer;
        viewer.setProcessEnvironment(folders.environment(probeMode));
        QByteArray output;
        QElapsedTimer elapsed;
        elapsed.start();
        viewer.start(QStringLiteral(HALVANE_BINARY), arguments);
        const bool painted = waitForPaint(viewer, output, minimumSeries);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) * 1e-9);
        if (!painted) {
            state.SkipWithError("the viewer did not report its paint");
            return;
        }
        viewer.waitForFinished(10000);
    }
}

void BM_StartUpToEmptyWindow(benchmark::State& state) {
    timeStartUp(state, {}, QStringLiteral("exit-empty"), 0);
}
BENCHMARK(BM_StartUpToEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartUpToWindowWith2MSampleSpectrum(benchmark::State& state) {
    const ViewerFolders spectrumFolder;
    const QString spectrum = spectrumFolder.filePath(QStringLiteral("large.fits"));
    writeFitsSpectrum(spectrum, 2'000'000);
    timeStartUp(state, {spectrum}, QStringLiteral("exit-loaded"), 1);
}
BENCHMARK(BM_StartUpToWindowWith2MSampleSpectrum)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_SecondLaunchHandsAFileToTheRunningViewer(benchmark::State& state) {
    const ViewerFolders folders;
    const QString spectrum = folders.filePath(QStringLiteral("small.fits"));
    writeFitsSpectrum(spectrum, 20'000);
    QProcess first;
    first.setProcessEnvironment(folders.environment(QStringLiteral("report")));
    first.start(QStringLiteral(HALVANE_BINARY), {});
    QByteArray output;
    if (!waitForPaint(first, output, 0)) {
        state.SkipWithError("the first viewer did not start");
        return;
    }
    long long shownSeries = 0;
    for (auto _ : state) {
        QProcess second;
        second.setProcessEnvironment(folders.environment(QString()));
        QElapsedTimer elapsed;
        elapsed.start();
        second.start(QStringLiteral(HALVANE_BINARY), {spectrum});
        const bool painted = waitForPaint(first, output, shownSeries + 1);
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) * 1e-9);
        second.waitForFinished(10000);
        if (!painted || second.exitCode() != 0) {
            state.SkipWithError("the running viewer did not show the forwarded file");
            break;
        }
        ++shownSeries;
    }
    first.terminate();
    first.waitForFinished(10000);
}
BENCHMARK(BM_SecondLaunchHandsAFileToTheRunningViewer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
