// Loading speed and memory of the spectrum readers, side by side with references in the same run:
// cfitsio reading the same FITS pixels from memory (a primary image, a binary table of arrays, and
// a gzip-compressed file on disk), the floor of decoding the samples into two fresh arrays, and a
// plain strtod loop over the same text. bench/io/run.sh prints the ratios.
//
// Where the tens of megabytes a load fills come from decides much of its time: pages the process
// already has (warm: the heap reuses the previous iteration's block) cost nothing, fresh pages cost
// a page fault each. Both conditions are set explicitly, never left to what ran before, and each
// comparison pairs like with like: our load with warm memory against cfitsio decoding into a warm
// buffer, our load with fresh memory against the floor, which maps fresh pages every iteration.

#include "io/FitsReader.h"
#include "io/SpectrumFileLoader.h"
#include "io/TextSpectrumReader.h"
#include "reduction/SpectrumReduction.h"
#include "support/FileReading.h"
#include "support/HugePageAdvice.h"
#include "support/Sha256.h"
#include "support/Uuid.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <fitsio.h>
#include <zlib.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace halvane;

namespace {

constexpr std::int64_t fitsSampleCount = 2'000'000;
constexpr std::int64_t textLineCount = 200'000;

double syntheticIntensity(std::int64_t i) {
    const double x = double(i);
    return 100.0 + 20.0 * std::sin(x * 1e-4) + 5.0 * std::sin(x * 0.37) +
           300.0 * std::exp(-std::pow((x - 1.2e6) / 40.0, 2));
}

QByteArray paddedCard(const std::string& text) {
    QByteArray card(text.data(), qsizetype(text.size()));
    card.resize(80, ' ');
    return card;
}

// A 1-D BITPIX -64 file as a FITS writer lays it out: header and data in whole 2880-byte blocks.
QByteArray makeFitsFile(std::int64_t count) {
    QByteArray bytes;
    for (const std::string& text :
         {std::string("SIMPLE  =                    T"), std::string("BITPIX  =                  -64"),
          std::string("NAXIS   =                    1"), "NAXIS1  = " + std::to_string(count),
          std::string("CRVAL1  =               3800.0"), std::string("CDELT1  =                0.001"),
          std::string("CRPIX1  =                  1.0"), std::string("OBJNAME = 'Benchmark star'"),
          std::string("END")}) {
        bytes += paddedCard(text);
    }
    bytes.resize(2880, ' ');
    const qsizetype dataStart = bytes.size();
    bytes.resize(dataStart + qsizetype(count) * 8);
    for (std::int64_t i = 0; i < count; ++i) {
        qToBigEndian(std::bit_cast<quint64>(syntheticIntensity(i)), bytes.data() + dataStart + i * 8);
    }
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, '\0');
    return bytes;
}

std::string makeTextFile(std::int64_t lines) {
    std::string text = "# wavelength flux\n";
    char line[64];
    for (std::int64_t i = 0; i < lines; ++i) {
        const int length = std::snprintf(line, sizeof line, "%.3f %.6e\n", 3800.0 + double(i) * 0.017,
                                         syntheticIntensity(i * 10));
        text.append(line, std::size_t(length));
    }
    return text;
}

const QByteArray& fitsFile() {
    static const QByteArray bytes = makeFitsFile(fitsSampleCount);
    return bytes;
}

const std::string& textFileUtf8() {
    static const std::string text = makeTextFile(textLineCount);
    return text;
}

const QString& textFile() {
    static const QString text = QString::fromStdString(textFileUtf8());
    return text;
}

const ParsedData& loadedSeries() {
    static const ParsedData data =
        readFITSSpectrum(fitsFile(), defaultBucketCount, defaultMaxDisplayPoints).value();
    return data;
}

// Heap bytes a loaded series keeps: its points, display points and buckets.
double keptBytesPerSample(const ParsedData& data) {
    const double bytes = double(data.points.capacity() * sizeof(DataPoint)) +
                         double(data.displayPoints.capacity() * sizeof(DataPoint)) +
                         double(data.buckets ? data.buckets->capacity() * sizeof(BucketRange) : 0);
    return bytes / double(data.points.size());
}

// ---- memory conditions ---------------------------------------------------------------------------

// How the heap serves blocks of megabytes. glibc reaches the warm condition by itself once the first
// large block is freed (it then raises its mapping threshold), but only then: setting it explicitly
// makes every benchmark independent of the ones before it.
enum class HeapMemory {
    warm,  ///< large blocks come from the heap and stay there when freed: the next load reuses them
    fresh, ///< every large block is a mapping of its own, unmapped when freed: fresh pages each time
};

void useHeapMemory(HeapMemory memory) {
#if defined(__GLIBC__)
    constexpr int mebibyte = 1024 * 1024;
    if (memory == HeapMemory::fresh) {
        mallopt(M_MMAP_THRESHOLD, mebibyte);
        mallopt(M_TRIM_THRESHOLD, mebibyte);
        // Without this the free space that warm runs left at the top of the heap would serve the
        // next blocks before any mapping is made.
        malloc_trim(0);
    } else {
        mallopt(M_MMAP_THRESHOLD, 32 * mebibyte); // the largest glibc accepts; a 2,000,000-point list fits
        mallopt(M_TRIM_THRESHOLD, 256 * mebibyte);
    }
#else
    (void)memory;
#endif
}

// Fresh heap memory for one benchmark, warm again after it.
class FreshHeapMemory {
public:
    FreshHeapMemory() { useHeapMemory(HeapMemory::fresh); }
    ~FreshHeapMemory() { useHeapMemory(HeapMemory::warm); }
    FreshHeapMemory(const FreshHeapMemory&) = delete;
    FreshHeapMemory& operator=(const FreshHeapMemory&) = delete;
};

long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Counts the page faults of the timed iterations, so that a figure shows which memory it had.
class PageFaultCounter {
public:
    PageFaultCounter()
        : m_start(minorPageFaults()) {}
    void report(benchmark::State& state) const {
        state.counters["page_faults_per_iteration"] =
            double(minorPageFaults() - m_start) /
            double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    }

private:
    long m_start = 0;
};

// An anonymous mapping of fresh pages that is unmapped when it goes: the floor's arrays, so that the
// floor never depends on what the heap holds.
class FreshArray {
public:
    explicit FreshArray(std::size_t count)
        : m_bytes(count * sizeof(double)) {
        void* mapping = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            throw std::bad_alloc();
        }
        m_data = static_cast<double*>(mapping);
    }
    ~FreshArray() { munmap(m_data, m_bytes); }
    FreshArray(const FreshArray&) = delete;
    FreshArray& operator=(const FreshArray&) = delete;

    double* data() { return m_data; }
    double& operator[](std::size_t i) { return m_data[i]; }

private:
    std::size_t m_bytes = 0;
    double* m_data = nullptr;
};

void checkLoaded(benchmark::State& state, const Result<ParsedData, FITSError>& result,
                 std::int64_t expectedCount) {
    if (!result || std::int64_t(result->points.size()) != expectedCount) {
        state.SkipWithError("the reader did not return every sample");
    }
}

// ---- FITS: ours against cfitsio ------------------------------------------------------------------

void loadFitsImage(benchmark::State& state) {
    const QByteArray& bytes = fitsFile();
    double bytesPerSample = 0.0;
    const PageFaultCounter faults;
    for (auto _ : state) {
        Result<ParsedData, FITSError> result =
            readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
        benchmark::DoNotOptimize(result);
        checkLoaded(state, result, fitsSampleCount);
        if (result) {
            bytesPerSample = keptBytesPerSample(*result);
        }
    }
    faults.report(state);
    state.counters["samples"] = double(fitsSampleCount);
    state.counters["kept_bytes_per_sample"] = bytesPerSample;
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// Our load reusing the previous load's memory, as a viewer reloading a file mostly does: compared
// with cfitsio decoding into a warm buffer.
void BM_FitsLoad_Halvane_WarmMemory(benchmark::State& state) {
    loadFitsImage(state);
}

// Our load into fresh pages, as the first load of a file does: compared with the floor, which
// decodes into fresh pages too.
void BM_FitsLoad_Halvane_FreshMemory(benchmark::State& state) {
    const FreshHeapMemory freshMemory;
    loadFitsImage(state);
}

// cfitsio opens the same bytes as a read-only memory file (no copy) and decodes every pixel into a
// freshly allocated double array, as a loader would; header parsing is included on both sides.
void BM_FitsLoad_Cfitsio(benchmark::State& state) {
    const QByteArray& bytes = fitsFile();
    for (auto _ : state) {
        int status = 0;
        fitsfile* file = nullptr;
        void* buffer = const_cast<char*>(bytes.constData());
        std::size_t size = std::size_t(bytes.size());
        fits_open_memfile(&file, "benchmark.fits", READONLY, &buffer, &size, 0, nullptr, &status);
        long axisLength = 0;
        fits_get_img_size(file, 1, &axisLength, &status);
        std::unique_ptr<double[]> samples(new double[std::size_t(axisLength)]);
        double nullValue = 0.0;
        int anyNull = 0;
        fits_read_img(file, TDOUBLE, 1, axisLength, &nullValue, samples.get(), &anyNull, &status);
        fits_close_file(file, &status);
        benchmark::DoNotOptimize(samples.get());
        benchmark::ClobberMemory();
        if (status != 0 || axisLength != fitsSampleCount) {
            state.SkipWithError("cfitsio failed");
        }
    }
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// The floor of any loader of a ready series: the file's samples decoded from the same bytes into
// freshly allocated wavelength and intensity arrays (two doubles a sample), with the allocation
// advice the reader uses, and nothing else: no header, no validation, no extremes, no reduction.
// `Array` decides where the arrays come from.
template <typename Array> void decodeFloor(benchmark::State& state) {
    const QByteArray& bytes = fitsFile();
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData()) + 2880;
    const std::size_t count = std::size_t(fitsSampleCount);
    const PageFaultCounter faults;
    for (auto _ : state) {
        Array wavelengths(count);
        Array intensities(count);
        adviseHugePages(wavelengths.data(), count * sizeof(double));
        adviseHugePages(intensities.data(), count * sizeof(double));
        for (std::size_t i = 0; i < count; ++i) {
            wavelengths[i] = (double(i + 1) - 1.0) * 0.001 + 3800.0;
            intensities[i] = std::bit_cast<double>(qFromBigEndian<quint64>(data + 8 * i));
        }
        benchmark::DoNotOptimize(wavelengths.data());
        benchmark::DoNotOptimize(intensities.data());
        benchmark::ClobberMemory();
        if (intensities[count / 2] != syntheticIntensity(std::int64_t(count / 2))) {
            state.SkipWithError("the floor decoded the wrong samples");
        }
    }
    faults.report(state);
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// A heap array left uninitialised, as the floor's warm variant allocates it.
class HeapArray {
public:
    explicit HeapArray(std::size_t count)
        : m_data(new double[count]) {}
    double* data() { return m_data.get(); }
    double& operator[](std::size_t i) { return m_data[i]; }

private:
    std::unique_ptr<double[]> m_data;
};

// The floor itself: fresh pages every iteration, whatever ran before.
void BM_FitsLoad_Floor(benchmark::State& state) {
    decodeFloor<FreshArray>(state);
}

// The same decode into heap arrays that reuse the previous iteration's pages: how much of the floor
// is page faults, and the like-for-like reference of our warm load's decode.
void BM_FitsLoad_Floor_WarmMemory(benchmark::State& state) {
    decodeFloor<HeapArray>(state);
}

// ---- FITS extensions and compressed files: ours against cfitsio ----------------------------------

// An empty primary and a binary table with one row holding two 2,000,000-element D arrays, as
// ESO's archive writes spectra (WAVE, FLUX).
QByteArray makeTableFile(std::int64_t count) {
    QByteArray bytes;
    for (const std::string& text :
         {std::string("SIMPLE  =                    T"), std::string("BITPIX  =                    8"),
          std::string("NAXIS   =                    0"), std::string("EXTEND  =                    T"),
          std::string("OBJECT  = 'Benchmark star'"), std::string("END")}) {
        bytes += paddedCard(text);
    }
    bytes.resize(2880, ' ');
    const std::string repeat = std::to_string(count);
    for (const std::string& text :
         {std::string("XTENSION= 'BINTABLE'"), std::string("BITPIX  =                    8"),
          std::string("NAXIS   =                    2"), "NAXIS1  = " + std::to_string(count * 16),
          std::string("NAXIS2  =                    1"), std::string("PCOUNT  =                    0"),
          std::string("GCOUNT  =                    1"), std::string("TFIELDS =                    2"),
          std::string("TTYPE1  = 'WAVE    '"), "TFORM1  = '" + repeat + "D'",
          std::string("TTYPE2  = 'FLUX    '"), "TFORM2  = '" + repeat + "D'", std::string("END")}) {
        bytes += paddedCard(text);
    }
    bytes.resize(5760, ' ');
    const qsizetype dataStart = bytes.size();
    bytes.resize(dataStart + qsizetype(count) * 16);
    for (std::int64_t i = 0; i < count; ++i) {
        qToBigEndian(std::bit_cast<quint64>(3800.0 + double(i) * 0.001), bytes.data() + dataStart + i * 8);
        qToBigEndian(std::bit_cast<quint64>(syntheticIntensity(i)),
                     bytes.data() + dataStart + (count + i) * 8);
    }
    bytes.resize((bytes.size() + 2879) / 2880 * 2880, '\0');
    return bytes;
}

const QByteArray& tableFile() {
    static const QByteArray bytes = makeTableFile(fitsSampleCount);
    return bytes;
}

QByteArray gzipCompressed(const QByteArray& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        throw std::runtime_error("gzip compression failed");
    }
    output.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

// The 2,000,000-sample primary image of BM_FitsLoad, gzip-compressed (zlib's default level) on disk:
// both readers read the file and decompress it in memory.
const QString& gzipFilePath() {
    static QTemporaryDir directory;
    static const QString path = [] {
        const QString filePath = directory.filePath(QStringLiteral("benchmark.fits.gz"));
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(gzipCompressed(fitsFile())) < 0) {
            throw std::runtime_error("cannot write the compressed benchmark file");
        }
        return filePath;
    }();
    return path;
}

void BM_FitsTableLoad_Halvane(benchmark::State& state) {
    const QByteArray& bytes = tableFile();
    for (auto _ : state) {
        Result<ParsedData, FITSError> result =
            readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
        benchmark::DoNotOptimize(result);
        checkLoaded(state, result, fitsSampleCount);
    }
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// cfitsio opens the same bytes as a memory file, moves to the table and reads both columns into
// fresh double arrays.
void BM_FitsTableLoad_Cfitsio(benchmark::State& state) {
    const QByteArray& bytes = tableFile();
    for (auto _ : state) {
        int status = 0;
        fitsfile* file = nullptr;
        void* buffer = const_cast<char*>(bytes.constData());
        std::size_t size = std::size_t(bytes.size());
        fits_open_memfile(&file, "table.fits", READONLY, &buffer, &size, 0, nullptr, &status);
        int hduType = 0;
        fits_movabs_hdu(file, 2, &hduType, &status);
        int waveColumn = 0;
        int fluxColumn = 0;
        char wave[] = "WAVE";
        char flux[] = "FLUX";
        fits_get_colnum(file, CASEINSEN, wave, &waveColumn, &status);
        fits_get_colnum(file, CASEINSEN, flux, &fluxColumn, &status);
        int typeCode = 0;
        long repeat = 0;
        long width = 0;
        fits_get_coltype(file, waveColumn, &typeCode, &repeat, &width, &status);
        std::unique_ptr<double[]> wavelengths(new double[std::size_t(repeat)]);
        std::unique_ptr<double[]> fluxes(new double[std::size_t(repeat)]);
        int anyNull = 0;
        fits_read_col(file, TDOUBLE, waveColumn, 1, 1, repeat, nullptr, wavelengths.get(), &anyNull, &status);
        fits_read_col(file, TDOUBLE, fluxColumn, 1, 1, repeat, nullptr, fluxes.get(), &anyNull, &status);
        fits_close_file(file, &status);
        benchmark::DoNotOptimize(wavelengths.get());
        benchmark::DoNotOptimize(fluxes.get());
        benchmark::ClobberMemory();
        if (status != 0 || repeat != fitsSampleCount) {
            state.SkipWithError("cfitsio failed");
        }
    }
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

void BM_FitsGzipLoad_Halvane(benchmark::State& state) {
    const QString& path = gzipFilePath();
    for (auto _ : state) {
        Result<ParsedData, SpectrumLoadError> result = loadSpectrumFile(path);
        benchmark::DoNotOptimize(result);
        if (!result || std::int64_t(result->points.size()) != fitsSampleCount) {
            state.SkipWithError("the loader did not return every sample");
        }
    }
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// cfitsio opens the .fits.gz by name (it decompresses into memory itself) and reads the image.
void BM_FitsGzipLoad_Cfitsio(benchmark::State& state) {
    const QByteArray fileName = QFile::encodeName(gzipFilePath());
    for (auto _ : state) {
        int status = 0;
        fitsfile* file = nullptr;
        fits_open_file(&file, fileName.constData(), READONLY, &status);
        long axisLength = 0;
        fits_get_img_size(file, 1, &axisLength, &status);
        std::unique_ptr<double[]> samples(new double[std::size_t(axisLength)]);
        double nullValue = 0.0;
        int anyNull = 0;
        fits_read_img(file, TDOUBLE, 1, axisLength, &nullValue, samples.get(), &anyNull, &status);
        fits_close_file(file, &status);
        benchmark::DoNotOptimize(samples.get());
        benchmark::ClobberMemory();
        if (status != 0 || axisLength != fitsSampleCount) {
            state.SkipWithError("cfitsio failed");
        }
    }
    state.counters["samples"] = double(fitsSampleCount);
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// ---- text: ours against a plain strtod loop ------------------------------------------------------

// ---- the file digest ------------------------------------------------------------------------------

// The 2,000,000-sample primary image of BM_FitsLoad as a plain .fits file on disk.
const QString& fitsFilePath() {
    static QTemporaryDir directory;
    static const QString path = [] {
        const QString filePath = directory.filePath(QStringLiteral("benchmark.fits"));
        QFile file(filePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(fitsFile()) != fitsFile().size()) {
            throw std::runtime_error("cannot write the benchmark file");
        }
        return filePath;
    }();
    return path;
}

// The whole load of a file as a window does it: read, SHA-256 of the bytes, parse.
void BM_FitsFileLoad_Halvane(benchmark::State& state) {
    const QString& path = fitsFilePath();
    useHeapMemory(HeapMemory::warm);
    for (auto _ : state) {
        Result<ParsedData, SpectrumLoadError> result = loadSpectrumFile(path);
        benchmark::DoNotOptimize(result);
        if (!result || std::int64_t(result->points.size()) != fitsSampleCount ||
            result->fileSha256.size() != 32) {
            state.SkipWithError("the loader did not return every sample and the digest");
        }
    }
    state.counters["file_bytes"] = double(fitsFile().size());
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// The same steps without the digest: the cost the digest adds is the difference to the above.
void BM_FitsFileLoad_WithoutDigest(benchmark::State& state) {
    const QString& path = fitsFilePath();
    useHeapMemory(HeapMemory::warm);
    for (auto _ : state) {
        Result<QByteArray, FileReadError> bytes = readWholeFile(path);
        if (!bytes) {
            state.SkipWithError("the file could not be read");
            break;
        }
        Result<ParsedData, FITSError> result =
            readFITSSpectrum(*bytes, defaultBucketCount, defaultMaxDisplayPoints);
        benchmark::DoNotOptimize(result);
        checkLoaded(state, result, fitsSampleCount);
    }
    state.counters["file_bytes"] = double(fitsFile().size());
    state.SetItemsProcessed(state.iterations() * fitsSampleCount);
}

// The digest alone, over the file's bytes in memory.
void BM_FileDigest_Sha256(benchmark::State& state) {
    const QByteArray& bytes = fitsFile();
    for (auto _ : state) {
        QByteArray digest = sha256Digest(bytes);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_TextLoad_Halvane(benchmark::State& state) {
    const QString& text = textFile();
    double bytesPerSample = 0.0;
    for (auto _ : state) {
        Result<ParsedData, FITSError> result =
            readTextSpectrum(text, defaultBucketCount, defaultMaxDisplayPoints);
        benchmark::DoNotOptimize(result);
        checkLoaded(state, result, textLineCount);
        if (result) {
            bytesPerSample = keptBytesPerSample(*result);
        }
    }
    state.counters["samples"] = double(textLineCount);
    state.counters["kept_bytes_per_sample"] = bytesPerSample;
    state.SetItemsProcessed(state.iterations() * textLineCount);
}

// The least a text reader must do: two strtod calls a line on the UTF-8 bytes, into a pair array
// (no comment handling, no validation, no ids, no sorting or reduction).
void BM_TextLoad_StrtodLoop(benchmark::State& state) {
    const std::string& text = textFileUtf8();
    for (auto _ : state) {
        std::vector<std::pair<double, double>> samples;
        const char* cursor = text.c_str();
        cursor = std::strchr(cursor, '\n') + 1; // the title line
        while (*cursor != '\0') {
            char* end = nullptr;
            const double wavelength = std::strtod(cursor, &end);
            const double intensity = std::strtod(end, &end);
            samples.emplace_back(wavelength, intensity);
            cursor = end + 1;
        }
        benchmark::DoNotOptimize(samples.data());
        if (std::int64_t(samples.size()) != textLineCount) {
            state.SkipWithError("strtod loop miscounted");
        }
    }
    state.counters["samples"] = double(textLineCount);
    state.SetItemsProcessed(state.iterations() * textLineCount);
}

// ---- sorted input pays no sort -------------------------------------------------------------------

enum class Order { sorted, descending, shuffled };

void finishSpectrumInOrder(benchmark::State& state, Order order) {
    PointList points = loadedSeries().points;
    if (order == Order::descending) {
        std::reverse(points.begin(), points.end());
    } else if (order == Order::shuffled) {
        std::shuffle(points.begin(), points.end(), std::mt19937_64(1));
    }
    for (auto _ : state) {
        state.PauseTiming();
        PointList copy = points;
        state.ResumeTiming();
        Result<ParsedData, FITSError> result = finishSpectrum(std::move(copy), std::nullopt, std::nullopt,
                                                              defaultBucketCount, defaultMaxDisplayPoints);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result = FITSError{}; // the deallocation is not part of the measurement
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(points.size()));
}

void BM_FinishSpectrum_Sorted(benchmark::State& state) {
    finishSpectrumInOrder(state, Order::sorted);
}
void BM_FinishSpectrum_Descending(benchmark::State& state) {
    finishSpectrumInOrder(state, Order::descending);
}
void BM_FinishSpectrum_Shuffled(benchmark::State& state) {
    finishSpectrumInOrder(state, Order::shuffled);
}

// ---- queries on a loaded 2,000,000-sample series -------------------------------------------------

std::vector<std::pair<double, double>> randomWindows(const ParsedData& data, std::size_t count) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> wavelength(data.range->minWavelength, data.range->maxWavelength);
    std::vector<std::pair<double, double>> windows;
    for (std::size_t i = 0; i < count; ++i) {
        const double a = wavelength(random);
        const double b = wavelength(random);
        windows.emplace_back(std::min(a, b), std::max(a, b));
    }
    return windows;
}

void BM_PointsInRange(benchmark::State& state) {
    const ParsedData& data = loadedSeries();
    const std::vector<std::pair<double, double>> windows = randomWindows(data, 1024);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [lo, hi] = windows[next++ % windows.size()];
        benchmark::DoNotOptimize(pointsInRange(data.points, lo, hi));
    }
    state.counters["samples"] = double(data.points.size());
}

void BM_IntensityRange(benchmark::State& state) {
    const ParsedData& data = loadedSeries();
    const std::vector<std::pair<double, double>> windows = randomWindows(data, 1024);
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [lo, hi] = windows[next++ % windows.size()];
        benchmark::DoNotOptimize(intensityRange(lo, hi, false, data.range, &*data.buckets));
    }
    state.counters["samples"] = double(data.points.size());
}

// The chart's zoomed redraw: the points of a window reduced to a screen's worth.
void BM_ReduceZoomWindow(benchmark::State& state) {
    const ParsedData& data = loadedSeries();
    const double lo =
        data.range->minWavelength + 0.25 * (data.range->maxWavelength - data.range->minWavelength);
    const double hi = lo + 0.1 * (data.range->maxWavelength - data.range->minWavelength);
    for (auto _ : state) {
        const std::span<const DataPoint> inside = pointsInRange(data.points, lo, hi);
        benchmark::DoNotOptimize(reduceForDisplay(inside, 4000, lo, hi));
    }
    state.counters["window_samples"] = double(pointsInRange(data.points, lo, hi).size());
}

void BM_MakeRandomUuid(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(makeRandomUuid());
    }
}

} // namespace

BENCHMARK(BM_FitsLoad_Halvane_WarmMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsLoad_Cfitsio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsLoad_Halvane_FreshMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsLoad_Floor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsLoad_Floor_WarmMemory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsTableLoad_Halvane)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsTableLoad_Cfitsio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsGzipLoad_Halvane)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsGzipLoad_Cfitsio)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsFileLoad_Halvane)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FitsFileLoad_WithoutDigest)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FileDigest_Sha256)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextLoad_Halvane)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextLoad_StrtodLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FinishSpectrum_Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishSpectrum_Descending)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishSpectrum_Shuffled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointsInRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IntensityRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReduceZoomWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MakeRandomUuid)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv) {
    useHeapMemory(HeapMemory::warm);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
