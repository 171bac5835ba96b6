// Cross-checks the FITS reader against cfitsio, the reference implementation of the format: files
// written by cfitsio for every supported BITPIX, with its own keyword formatting and scaling, must
// read back with the samples that were written and the axis that cfitsio itself reads.

#include "io/FitsReader.h"
#include "io/SpectrumFileLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <fitsio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using namespace halvane;

namespace {

// One cfitsio-written image case: the storage type, the scaling pair, the raw stored values and
// the linear axis keywords; the test derives the physical samples from it and writes them back
// through cfitsio.
struct ReferenceCase {
    std::string name;
    int imageType; // cfitsio's image type: a BITPIX, or USHORT_IMG/ULONG_IMG/SBYTE_IMG
    double bzero;
    double bscale;
    std::vector<double> rawSamples; // stored values; the physical sample is raw x bscale + bzero
    double crval1;
    double cdelt1;
    double crpix1;
};

// Builds "cfitsio status N: text" for assertion output from a status that cfitsio left nonzero.
std::string cfitsioError(int status) {
    char text[FLEN_STATUS] = {};
    fits_get_errstatus(status, text);
    return "cfitsio status " + std::to_string(status) + ": " + text;
}

// Gives count values evenly spaced from first to last inclusive, each rounded to an integer so it
// fits an integer BITPIX exactly; count must be at least 2, since count - 1 is the divisor.
// Example: rampOf(3, 0, 255) gives 0, 127.5 rounded away from zero to 128, and 255.
std::vector<double> rampOf(std::size_t count, double first, double last) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = std::round(first + (last - first) * double(i) / double(count - 1));
    }
    return values;
}

// Each value is passed through float and back, so it is exactly representable in BITPIX -32 and
// survives the cfitsio round trip under exact equality.
std::vector<double> floatWave(std::size_t count) {
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = double(float(1.0e-3 + 250.0 * std::sin(double(i) * 0.05) + 1e-6 * double(i)));
    }
    return values;
}

std::vector<ReferenceCase> referenceCases() {
    const double int32Min = std::numeric_limits<std::int32_t>::min();
    const double int32Max = std::numeric_limits<std::int32_t>::max();
    // Edge values for BITPIX -64: both signed zeros, a subnormal, near-limit magnitudes and a
    // non-terminating fraction; the loop adds 4000 values of alternating sign with magnitudes
    // between about e^-30 and e^30.
    std::vector<double> doubles = {0.0, -0.0, 1e-300, -2.5e300, 6562.801, 4.9e-324, 1.0 / 3.0};
    for (int i = 0; i < 4000; ++i) {
        doubles.push_back(std::exp(std::sin(i * 0.013) * 30.0) * (i % 2 == 0 ? 1.0 : -1.0));
    }
    // Integers in -1024..1023 plus a multiple of 1/8, so each value times 0.25 plus 1024 stays
    // exact in a double and the inverse scaling recovers the raw value without rounding.
    std::vector<double> fewBitDoubles;
    for (int i = 0; i < 1500; ++i) {
        fewBitDoubles.push_back(double(i * 37 % 2048) - 1024.0 + 0.125 * (i % 8));
    }
    return {
        {"BITPIX 8", BYTE_IMG, 0.0, 1.0, rampOf(300, 0, 255), 4000.0, 0.5, 1.0},
        {"BITPIX 8 signed through BZERO -128", SBYTE_IMG, -128.0, 1.0, rampOf(256, 0, 255), 3800.25, 1.25,
         10.0},
        {"BITPIX 16", SHORT_IMG, 0.0, 1.0, rampOf(1441, -32768, 32767), 6562.801, -0.05, 721.0},
        {"BITPIX 16 unsigned through BZERO 32768", USHORT_IMG, 32768.0, 1.0, rampOf(1441, -32768, 32767),
         5000.0, 2.0, 0.5},
        {"BITPIX 16 with BSCALE and BZERO", SHORT_IMG, 1000.0, 0.001, rampOf(2000, -30000, 30000), 3500.0,
         1.5e-1, -3.0},
        {"BITPIX 32", LONG_IMG, 0.0, 1.0, rampOf(1000, int32Min, int32Max), 1.0e4, 2.5e-3, 1.0},
        {"BITPIX 32 unsigned through BZERO 2147483648", ULONG_IMG, 2147483648.0, 1.0,
         rampOf(999, int32Min, int32Max), 0.0, 1.0, 1.0},
        {"BITPIX 32 with BSCALE and BZERO", LONG_IMG, -5.5, 1.0e-6, rampOf(720, -2000000000, 2000000000),
         4861.363, 0.02, 360.5},
        {"BITPIX -32", FLOAT_IMG, 0.0, 1.0, floatWave(6000), 3800.0, 0.5, 1.0},
        {"BITPIX -32 with BSCALE and BZERO", FLOAT_IMG, 10.0, 2.0, floatWave(777), 7200.0, -0.5, 1.0},
        {"BITPIX -64", DOUBLE_IMG, 0.0, 1.0, doubles, 3800.0, 1.7, 1.0},
        {"BITPIX -64 with BSCALE and BZERO", DOUBLE_IMG, 1024.0, 0.25, fewBitDoubles, 6548.05, 0.125, 2.0},
    };
}

// Writes the physical samples through cfitsio, which applies the inverse scaling itself.
void writeWithCfitsio(const QString& path, const ReferenceCase& test, const std::vector<double>& physical) {
    int status = 0;
    fitsfile* file = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    // cfitsio calls return at once when status is already nonzero, so the check after close also
    // catches a failure in any call between.
    fits_create_file(&file, fileName.constData(), &status);
    ASSERT_EQ(status, 0) << cfitsioError(status);
    // One axis of as many pixels as there are physical samples.
    long axisLength = long(physical.size());
    fits_create_img(file, test.imageType, 1, &axisLength, &status);
    double crval1 = test.crval1;
    double cdelt1 = test.cdelt1;
    double crpix1 = test.crpix1;
    fits_write_key(file, TDOUBLE, "CRVAL1", &crval1, "wavelength at the reference pixel", &status);
    fits_write_key(file, TDOUBLE, "CDELT1", &cdelt1, "wavelength increment per pixel", &status);
    fits_write_key(file, TDOUBLE, "CRPIX1", &crpix1, "reference pixel", &status);
    // Writable char arrays because fits_write_key takes a non-const pointer; the slash inside the
    // quoted name lets the test check that the reader cuts the value there.
    char objectName[] = "HD 10000 / B";
    char observer[] = "Reference Writer";
    fits_write_key(file, TSTRING, "OBJNAME", objectName, "target", &status);
    fits_write_key(file, TSTRING, "OBSERVER", observer, nullptr, &status);
    // The unsigned and signed-byte image types write their BZERO themselves.
    const bool typeWritesScaling =
        test.imageType == USHORT_IMG || test.imageType == ULONG_IMG || test.imageType == SBYTE_IMG;
    // Only the plain types get explicit BSCALE and BZERO keywords; fits_set_bscale makes cfitsio
    // turn the physical doubles written below into raw stored values, as it does by itself for the
    // unsigned and signed-byte types.
    if (!typeWritesScaling && (test.bzero != 0.0 || test.bscale != 1.0)) {
        double bzero = test.bzero;
        double bscale = test.bscale;
        fits_write_key(file, TDOUBLE, "BSCALE", &bscale, nullptr, &status);
        fits_write_key(file, TDOUBLE, "BZERO", &bzero, nullptr, &status);
        fits_set_bscale(file, bscale, bzero, &status);
    }
    // A copy, because fits_write_img takes a non-const pointer and physical is const.
    std::vector<double> samples = physical;
    // Element numbering in cfitsio starts at 1; all samples go in one call.
    fits_write_img(file, TDOUBLE, 1, LONGLONG(samples.size()), samples.data(), &status);
    fits_close_file(file, &status);
    ASSERT_EQ(status, 0) << cfitsioError(status);
}

// Samples and axis keywords as cfitsio decodes them, used as the expectation in place of the
// values the test meant to write.
struct CfitsioReading {
    std::vector<double> samples;
    double crval1 = 0.0;
    double cdelt1 = 0.0;
    double crpix1 = 0.0;
};

// Reads count physical samples and the three axis keywords of the primary image. The status check
// is EXPECT rather than ASSERT because gtest allows ASSERT only in functions returning void.
CfitsioReading readWithCfitsio(const QString& path, std::size_t count) {
    CfitsioReading reading;
    int status = 0;
    fitsfile* file = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    fits_open_file(&file, fileName.constData(), READONLY, &status);
    reading.samples.resize(count);
    double nullValue = 0.0;
    int anyNull = 0;
    fits_read_img(file, TDOUBLE, 1, LONGLONG(count), &nullValue, reading.samples.data(), &anyNull, &status);
    fits_read_key(file, TDOUBLE, "CRVAL1", &reading.crval1, nullptr, &status);
    fits_read_key(file, TDOUBLE, "CDELT1", &reading.cdelt1, nullptr, &status);
    fits_read_key(file, TDOUBLE, "CRPIX1", &reading.crpix1, nullptr, &status);
    fits_close_file(file, &status);
    EXPECT_EQ(status, 0) << cfitsioError(status);
    return reading;
}

TEST(FitsReaderAgainstCfitsio, ReadsEverySampleAndTheAxisThatCfitsioWrote) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    int fileIndex = 0;
    for (const ReferenceCase& test : referenceCases()) {
        SCOPED_TRACE(test.name);
        std::vector<double> physical;
        // Physical samples are the raw table values under the case's scaling; for the signed-byte
        // case raw 0 gives -128.
        for (const double raw : test.rawSamples) {
            physical.push_back(raw * test.bscale + test.bzero);
        }
        // One numbered file per case, so cases never overwrite each other's output.
        const QString path = directory.filePath(QStringLiteral("reference-%1.fits").arg(++fileIndex));
        writeWithCfitsio(path, test, physical);
        const CfitsioReading reference = readWithCfitsio(path, physical.size());
        // The reference itself must return what was written, or the comparison below means nothing.
        ASSERT_EQ(reference.samples.size(), physical.size());
        // Exact equality: every case was built so that writing and reading through cfitsio loses
        // nothing.
        for (std::size_t i = 0; i < physical.size(); ++i) {
            ASSERT_EQ(reference.samples[i], physical[i]) << "cfitsio sample " << i;
        }

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size() % 2880, 0) << "cfitsio pads to whole blocks";
        // The reader gets only the bytes, not the path, so this checks the in-memory parser alone.
        const Result<ParsedData, FITSError> result =
            readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
        ASSERT_TRUE(result) << result.error().message.toStdString();

        // Expected samples in file order with the axis keywords as cfitsio reads them, then in the
        // reader's ascending order.
        std::vector<std::pair<double, double>> expected;
        // Wavelength of 1-based pixel i + 1 from the keywords as cfitsio read them back. Example:
        // in the plain BITPIX 16 case, pixel 1 gives (1 - 721) x -0.05 + 6562.801 = 6598.801, and
        // the negative increment makes the sequence descend.
        for (std::size_t i = 0; i < physical.size(); ++i) {
            const double wavelength =
                (double(i + 1) - reference.crpix1) * reference.cdelt1 + reference.crval1;
            expected.emplace_back(wavelength, reference.samples[i]);
        }
        // Stable, so samples with equal wavelengths keep file order; the ascending order matches
        // the order in which the reader returns its points.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_EQ(result->points.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const DataPoint& point = result->points[i];
            // Exact equality: the reader must compute the axis with the same formula and keyword
            // values as cfitsio.
            ASSERT_EQ(point.wavelength, expected[i].first) << "wavelength of sample " << i;
            // Bit equality: also tells -0.0 from 0.0.
            ASSERT_EQ(std::signbit(point.intensity), std::signbit(expected[i].second)) << "sample " << i;
            ASSERT_EQ(point.intensity, expected[i].second) << "sample " << i;
        }
        ASSERT_TRUE(result->metadata);
        EXPECT_EQ(result->metadata->targetName, QStringLiteral("HD 10000")) << "cut at the slash";
        EXPECT_EQ(result->metadata->observerName, QStringLiteral("Reference Writer"));
    }
}

} // namespace

namespace {

// The sample spectrum shipped with the application must be a valid FITS file that both readers
// agree on, and must show the lines it is meant to show.
TEST(SampleSpectrum, ReadsLikeCfitsioAndShowsItsLines) {
    // The path comes from a compile definition.
    const QString path = QStringLiteral(HALVANE_SAMPLE_SPECTRUM);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.size() % 2880, 0);
    const Result<ParsedData, FITSError> result =
        readFITSSpectrum(bytes, defaultBucketCount, defaultMaxDisplayPoints);
    ASSERT_TRUE(result) << result.error().message.toStdString();
    const PointList& points = result->points;
    // The sample must span about 3800 to 7200 in at least 5000 points.
    ASSERT_GE(points.size(), std::size_t(5000));
    EXPECT_NEAR(points.front().wavelength, 3800.0, 1.0);
    EXPECT_NEAR(points.back().wavelength, 7200.0, 1.0);
    ASSERT_TRUE(result->metadata);
    EXPECT_TRUE(result->metadata->targetName.has_value());
    EXPECT_TRUE(result->metadata->observerName.has_value());

    // Compared index by index with cfitsio in file order, so the sample's axis must already be
    // ascending and no sample may be dropped.
    const CfitsioReading reference = readWithCfitsio(path, points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(points[i].intensity, reference.samples[i]) << "sample " << i;
        // Exact equality with the linear axis formula, 1-based pixel numbers.
        ASSERT_EQ(points[i].wavelength,
                  (double(i + 1) - reference.crpix1) * reference.cdelt1 + reference.crval1);
    }

    // Peak near a wavelength against the median level 15 to 30 angstrom away on both sides.
    const auto levelsAround = [&](double centre) {
        // Peak and trough over points within 1.5 of the centre; the continuum is the median of
        // points 15 to 30 away.
        double peak = -std::numeric_limits<double>::infinity();
        double trough = std::numeric_limits<double>::infinity();
        std::vector<double> continuum;
        for (const DataPoint& point : points) {
            const double distance = std::abs(point.wavelength - centre);
            if (distance <= 1.5) {
                peak = std::max(peak, point.intensity);
                trough = std::min(trough, point.intensity);
            } else if (distance >= 15.0 && distance <= 30.0) {
                continuum.push_back(point.intensity);
            }
        }
        // nth_element puts the middle element in place without a full sort; for an even count,
        // index size / 2 is the upper median, e.g. the third smallest of four.
        std::nth_element(continuum.begin(), continuum.begin() + std::ptrdiff_t(continuum.size() / 2),
                         continuum.end());
        return std::tuple{peak, trough, continuum[continuum.size() / 2]};
    };
    for (const double emission :
         {6562.801, 4861.363, 4340.462, 5875.62, 4958.911, 5006.843, 6548.05, 6583.45}) {
        const auto [peak, trough, continuum] = levelsAround(emission);
        // Each emission wavelength must rise above 1.3 times its local continuum.
        EXPECT_GT(peak, 1.3 * continuum) << "emission at " << emission;
    }
    for (const double absorption : {5889.950, 5895.924}) {
        const auto [peak, trough, continuum] = levelsAround(absorption);
        // Each absorption wavelength must dip below 0.85 times its local continuum.
        EXPECT_LT(trough, 0.85 * continuum) << "absorption at " << absorption;
    }
}

} // namespace

namespace {

// ---- extensions and compressed files written by cfitsio ------------------------------------------

struct TableReferenceCase {
    std::string name;
    int dataType;  // cfitsio's type of the stored cells: TBYTE, TSHORT, TINT32BIT, TLONGLONG, TFLOAT, TDOUBLE
    char typeCode; // the same as a TFORM code
    double scale;  // TSCALn of both columns
    double zero;   // TZEROn of both columns
    bool oneRowOfArrays; // else one row a sample
    // When set, the wavelength column is named "loglam" and holds log10 of the wavelength; the
    // test raises 10 to cfitsio's reading to get the expected axis.
    bool isLoglam;
};

// Physical values of stored integers that fit every type (the wavelengths ascending), under the
// case's scaling.
std::vector<double> physicalWavelengths(const TableReferenceCase& test, std::size_t count) {
    // Byte columns store raw i, which stays within 0..255 for the 250 samples used; other types
    // store 1000 + 3i, which fits int16. Example for TSHORT with scale 0.01 and zero 5000: i = 0
    // gives 1000 x 0.01 + 5000 = 5010.
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const double raw = test.typeCode == 'B' ? double(i) : 1000.0 + 3.0 * double(i);
        values.push_back(raw * test.scale + test.zero);
    }
    return values;
}

// Raw fluxes rise and fall. Byte columns take i x 7 mod 256; the others take -100 + 7i - 5 x (i
// mod 13), e.g. i = 13 gives -9, which stays within int16 for 250 samples.
std::vector<double> physicalFluxes(const TableReferenceCase& test, std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const double raw =
            test.typeCode == 'B' ? double(i * 7 % 256) : -100.0 + 7.0 * double(i) - double(i % 13) * 5.0;
        values.push_back(raw * test.scale + test.zero);
    }
    return values;
}

// Writes a primary without data and a binary table "ERR", "WAVE" or "LOGLAM", "FLUX" with cfitsio.
void writeTableWithCfitsio(const QString& path, const TableReferenceCase& test,
                           const std::vector<double>& wavelengths, const std::vector<double>& fluxes) {
    int status = 0;
    fitsfile* file = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    fits_create_file(&file, fileName.constData(), &status);
    // An empty primary image (no axes) holding only the OBJECT keyword, so the reader must find
    // the spectrum in the extension and the target in the primary.
    fits_create_img(file, BYTE_IMG, 0, nullptr, &status);
    char objectName[] = "Table star";
    fits_write_key(file, TSTRING, "OBJECT", objectName, nullptr, &status);
    // One row whose cells hold every sample, or one row per sample with scalar cells.
    const std::string repeat = test.oneRowOfArrays ? std::to_string(wavelengths.size()) : "1";
    // The ERR column is always single-precision float and never scaled, so it checks that the
    // reader chooses its columns by name.
    std::string errForm = repeat + "E";
    std::string columnForm = repeat + test.typeCode;
    char err[] = "ERR";
    char wave[] = "WAVE";
    char loglam[] = "loglam";
    char flux[] = "FLUX";
    // The wavelength column is written in lower case in the log case, so the reader must still
    // match it as LOGLAM.
    char* names[] = {err, test.isLoglam ? loglam : wave, flux};
    char* forms[] = {errForm.data(), columnForm.data(), columnForm.data()};
    const LONGLONG rows = test.oneRowOfArrays ? 1 : LONGLONG(wavelengths.size());
    fits_create_tbl(file, BINARY_TBL, rows, 3, names, forms, nullptr, "SPECTRUM", &status);
    // Only WAVE/LOGLAM (column 2) and FLUX (column 3) get TSCALn and TZEROn; fits_set_tscale makes
    // cfitsio store the physical doubles as raw cell values.
    for (const int column : {2, 3}) {
        double scale = test.scale;
        double zero = test.zero;
        if (scale != 1.0 || zero != 0.0) {
            fits_write_key(file, TDOUBLE, ("TSCAL" + std::to_string(column)).c_str(), &scale, nullptr,
                           &status);
            fits_write_key(file, TDOUBLE, ("TZERO" + std::to_string(column)).c_str(), &zero, nullptr,
                           &status);
            fits_set_tscale(file, column, scale, zero, &status);
        }
    }
    std::vector<double> errors(wavelengths.size(), 0.5);
    std::vector<double> waveCells = wavelengths;
    std::vector<double> fluxCells = fluxes;
    // Writing nelem elements from row 1, element 1 continues across rows once a cell is full, so
    // the same call fills both layouts.
    fits_write_col(file, TDOUBLE, 1, 1, 1, LONGLONG(errors.size()), errors.data(), &status);
    fits_write_col(file, TDOUBLE, 2, 1, 1, LONGLONG(waveCells.size()), waveCells.data(), &status);
    fits_write_col(file, TDOUBLE, 3, 1, 1, LONGLONG(fluxCells.size()), fluxCells.data(), &status);
    fits_close_file(file, &status);
    ASSERT_EQ(status, 0) << cfitsioError(status);
}

// Column `column` of the first extension as cfitsio reads it, in physical values.
std::vector<double> readColumnWithCfitsio(const QString& path, int column, std::size_t count) {
    // Reads from HDU 2, the first extension. A null nulval disables null substitution, so NaN
    // float cells come back as NaN for expectSamples to drop.
    int status = 0;
    fitsfile* file = nullptr;
    const QByteArray fileName = QFile::encodeName(path);
    fits_open_file(&file, fileName.constData(), READONLY, &status);
    int hduType = 0;
    fits_movabs_hdu(file, 2, &hduType, &status);
    std::vector<double> values(count);
    int anyNull = 0;
    fits_read_col(file, TDOUBLE, column, 1, 1, LONGLONG(count), nullptr, values.data(), &anyNull, &status);
    fits_close_file(file, &status);
    EXPECT_EQ(status, 0) << cfitsioError(status);
    return values;
}

// An open failure becomes a FITSError, so callers report it through the same message path as a
// read failure.
Result<ParsedData, FITSError> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return FITSError{FITSError::Kind::invalidData, QStringLiteral("cannot open the test file")};
    }
    return readFITSSpectrum(file.readAll(), defaultBucketCount, defaultMaxDisplayPoints);
}

// Drops pairs with a non-finite wavelength or flux, as the reader leaves masked samples out; no
// sorting, so the inputs must already be in ascending wavelength order. Intensities are compared
// for sign too, telling -0.0 from 0.0.
void expectSamples(const ParsedData& data, const std::vector<double>& wavelengths,
                   const std::vector<double>& fluxes) {
    std::vector<std::pair<double, double>> expected;
    for (std::size_t i = 0; i < wavelengths.size(); ++i) {
        if (std::isfinite(wavelengths[i]) && std::isfinite(fluxes[i])) {
            expected.emplace_back(wavelengths[i], fluxes[i]);
        }
    }
    ASSERT_EQ(data.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(data.points[i].wavelength, expected[i].first) << "wavelength of sample " << i;
        ASSERT_EQ(std::signbit(data.points[i].intensity), std::signbit(expected[i].second)) << "sample " << i;
        ASSERT_EQ(data.points[i].intensity, expected[i].second) << "sample " << i;
    }
}

TEST(FitsReaderAgainstCfitsio, ReadsEveryTableTypeAndLayoutThatCfitsioWrote) {
    std::vector<TableReferenceCase> cases;
    // Twelve type and scaling pairs, each in both layouts, give 24 cases; the two LOGLAM cases
    // make 26.
    const std::tuple<int, char, double, double> types[] = {
        {TBYTE, 'B', 1.0, 0.0},      {TBYTE, 'B', 0.5, 6500.0},   {TSHORT, 'I', 1.0, 0.0},
        {TSHORT, 'I', 0.01, 5000.0}, {TINT32BIT, 'J', 1.0, 0.0},  {TINT32BIT, 'J', 1e-4, 3800.0},
        {TLONGLONG, 'K', 1.0, 0.0},  {TLONGLONG, 'K', 1e-6, 4e3}, {TFLOAT, 'E', 1.0, 0.0},
        {TFLOAT, 'E', 2.0, -7.5},    {TDOUBLE, 'D', 1.0, 0.0},    {TDOUBLE, 'D', 0.125, 1024.0},
    };
    for (const auto& [dataType, typeCode, scale, zero] : types) {
        for (const bool oneRowOfArrays : {false, true}) {
            // The name uses std::to_string, so a scale of 0.5 shows as 0.500000.
            cases.push_back({std::string("TFORM ") + typeCode + " scale " + std::to_string(scale) +
                                 (oneRowOfArrays ? ", one row of arrays" : ", one row a sample"),
                             dataType, typeCode, scale, zero, oneRowOfArrays, false});
        }
    }
    cases.push_back({"LOGLAM in E", TFLOAT, 'E', 1.0, 0.0, false, true});
    cases.push_back({"LOGLAM in D, one row of arrays", TDOUBLE, 'D', 1.0, 0.0, true, true});

    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    int fileIndex = 0;
    for (const TableReferenceCase& test : cases) {
        SCOPED_TRACE(test.name);
        const std::size_t count = 250;
        std::vector<double> wavelengths =
            test.isLoglam ? std::vector<double>{} : physicalWavelengths(test, count);
        // Log wavelengths step 1e-4 from 3.6, so 10 raised to them ascends.
        if (test.isLoglam) {
            for (std::size_t i = 0; i < count; ++i) {
                wavelengths.push_back(3.6 + double(i) * 1e-4);
            }
        }
        std::vector<double> fluxes = physicalFluxes(test, count);
        // Only the float column types can hold NaN; samples 0 and 100 become masked.
        if (test.typeCode == 'E' || test.typeCode == 'D') {
            fluxes[0] = std::nan(""); // masked pixels, left out by both
            fluxes[100] = std::nan("");
        }
        const QString path = directory.filePath(QStringLiteral("table-%1.fits").arg(++fileIndex));
        writeTableWithCfitsio(path, test, wavelengths, fluxes);
        // Expected values come from cfitsio's own decoding and scaling, not from the values the
        // test meant to write.
        std::vector<double> referenceWavelengths = readColumnWithCfitsio(path, 2, count);
        const std::vector<double> referenceFluxes = readColumnWithCfitsio(path, 3, count);
        if (test.isLoglam) {
            for (double& value : referenceWavelengths) {
                // The same power-of-ten formula the reader must apply, so the comparison can stay
                // exact.
                value = std::pow(10.0, value);
            }
        }
        const Result<ParsedData, FITSError> result = readFile(path);
        ASSERT_TRUE(result) << result.error().message.toStdString();
        expectSamples(*result, referenceWavelengths, referenceFluxes);
        ASSERT_TRUE(result->metadata);
        // The target comes from OBJECT in the primary header, though the data is in the extension.
        EXPECT_EQ(result->metadata->targetName, QStringLiteral("Table star"));
    }
}

// A primary without data followed by a 1-D image extension with an IRAF log-linear axis, written by
// cfitsio, plain and gzip-compressed (cfitsio compresses a file whose name ends in .gz).
TEST(FitsReaderAgainstCfitsio, ReadsAnImageExtensionPlainAndCompressed) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // 5000 floats, with NaN at pixels 0 and 2500 for the masked-sample path.
    std::vector<float> pixels(5000);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = float(1.0 + 0.5 * std::sin(double(i) * 0.01));
    }
    pixels[0] = std::nanf("");
    pixels[2500] = std::nanf("");
    for (const QString& name : {QStringLiteral("extension.fits"), QStringLiteral("extension.fits.gz")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = directory.filePath(name);
        int status = 0;
        fitsfile* file = nullptr;
        const QByteArray fileName = QFile::encodeName(path);
        fits_create_file(&file, fileName.constData(), &status);
        // An empty primary is written first; the second fits_create_img appends the 1-D image as
        // an extension.
        fits_create_img(file, BYTE_IMG, 0, nullptr, &status);
        char objectName[] = "Primary target";
        fits_write_key(file, TSTRING, "OBJECT", objectName, nullptr, &status);
        long axisLength = long(pixels.size());
        fits_create_img(file, FLOAT_IMG, 1, &axisLength, &status);
        // CD1_1 without CDELT1 and DC-FLAG 1 make the axis log-linear with the dispersion taken
        // from CD1_1.
        double crval1 = 3.65;
        double cd11 = 2.5e-5;
        int dcFlag = 1;
        fits_write_key(file, TDOUBLE, "CRVAL1", &crval1, nullptr, &status);
        fits_write_key(file, TDOUBLE, "CD1_1", &cd11, nullptr, &status);
        fits_write_key(file, TINT, "DC-FLAG", &dcFlag, nullptr, &status);
        fits_write_img(file, TFLOAT, 1, LONGLONG(pixels.size()), pixels.data(), &status);
        fits_close_file(file, &status);
        ASSERT_EQ(status, 0) << cfitsioError(status);

        // cfitsio's own reading, decompressing the .gz itself.
        std::vector<double> reference(pixels.size());
        double crval1Read = 0.0;
        double cd11Read = 0.0;
        // Reopens with the same handle and status; status is still 0 after the assertion above.
        fits_open_file(&file, fileName.constData(), READONLY, &status);
        int hduType = 0;
        fits_movabs_hdu(file, 2, &hduType, &status);
        int anyNull = 0;
        // A null nulval leaves NaN pixels as NaN, which expectSamples drops.
        fits_read_img(file, TDOUBLE, 1, LONGLONG(reference.size()), nullptr, reference.data(), &anyNull,
                      &status);
        fits_read_key(file, TDOUBLE, "CRVAL1", &crval1Read, nullptr, &status);
        fits_read_key(file, TDOUBLE, "CD1_1", &cd11Read, nullptr, &status);
        fits_close_file(file, &status);
        ASSERT_EQ(status, 0) << cfitsioError(status);
        std::vector<double> wavelengths;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            // Without CRPIX1 the reference pixel is 1, so 0-based index i is the offset; pixel 0
            // gives 10^3.65.
            wavelengths.push_back(std::pow(10.0, double(i) * cd11Read + crval1Read));
        }

        // Takes the path rather than bytes, so the .gz case goes through decompression.
        const Result<ParsedData, SpectrumLoadError> loaded = loadSpectrumFile(path);
        ASSERT_TRUE(loaded) << loaded.error().message.toStdString();
        expectSamples(*loaded, wavelengths, reference);
        ASSERT_TRUE(loaded->metadata);
        EXPECT_EQ(loaded->metadata->targetName, QStringLiteral("Primary target"));
        if (name.endsWith(QStringLiteral(".gz"))) {
            QFile compressed(path);
            ASSERT_TRUE(compressed.open(QIODevice::ReadOnly));
            const QByteArray head = compressed.read(2);
            // 1F 8B is the gzip magic number, showing the .gz case really tests a compressed file.
            EXPECT_EQ(head, QByteArray("\x1F\x8B")) << "cfitsio wrote a gzip file";
        }
    }
}

} // namespace
