#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace halvane {

/// One sample of a spectrum: 16 bytes, so that a series of millions of samples stays small. Its
/// identity is its position in its series' point list; derivedPointId turns that position and the
/// series' pointIdBase into a UUID where one is needed.
struct DataPoint {
    double wavelength = 0.0; ///< spectral coordinate, in the unit of the file's axis (shown as Å)
    double intensity = 0.0;  ///< sample value after BSCALE/BZERO
};

/// std::allocator, except that an element of a trivially copyable type made without a value (resize,
/// a list made with a size) is left unset instead of zeroed. The loader grows its point list a block
/// at a time and decodes straight into the new points; zeroing them first cost a pass over tens of
/// megabytes, a fifth of the load. Such a type's storage is its object (an implicit-lifetime type), so
/// an element left unset is well defined until it is read, and the loader writes every one first.
template <typename T> struct UnsetPointAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U> struct rebind { using other = UnsetPointAllocator<U>; };

    UnsetPointAllocator() noexcept = default;
    template <typename U> UnsetPointAllocator(const UnsetPointAllocator<U>&) noexcept {}

    template <typename U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        if constexpr (!std::is_trivially_copyable_v<U> || !std::is_trivially_destructible_v<U>) {
            ::new (static_cast<void*>(place)) U();
        }
    }
    template <typename U, typename... Arguments> void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

template <typename T, typename U>
bool operator==(const UnsetPointAllocator<T>&, const UnsetPointAllocator<U>&) noexcept {
    return true;
}

/// A series' samples in wavelength order. Growing it with resize() or making it with a size leaves
/// the new points unset: whoever grows it writes them.
using PointList = std::vector<DataPoint, UnsetPointAllocator<DataPoint>>;

/// Raw extremes of a series' points, without padding.
struct SeriesRange {
    double minWavelength = 0.0;
    double maxWavelength = 0.0;
    double minIntensity = 0.0;
    double maxIntensity = 0.0;
    bool operator==(const SeriesRange&) const = default;
};

/// Intensity extremes of the samples that fall into one wavelength bucket.
struct BucketRange {
    static constexpr double emptyMin = 1.7976931348623157e308;
    static constexpr double emptyMax = -1.7976931348623157e308;

    double minIntensity = emptyMin;
    double maxIntensity = emptyMax;
    bool hasData = false;
    bool operator==(const BucketRange&) const = default;
};

/// Names read from a FITS header (OBJNAME, OBSERVER); each may be absent.
struct ParsedMetadata {
    std::optional<QString> targetName;
    std::optional<QString> observerName;
    bool operator==(const ParsedMetadata&) const = default;
};

/// The result of reading one spectrum file.
struct ParsedData {
    PointList points;                 ///< all samples, ascending by wavelength
    PointList displayPoints;          ///< points, or their reduction to the display budget
    std::optional<SeriesRange> range; ///< present whenever there is at least one point
    std::optional<std::vector<BucketRange>> buckets;
    std::optional<ParsedMetadata> metadata; ///< present for FITS files, absent for text
    std::optional<QString> headerText;      ///< the FITS header as text, absent for text files
    QUuid pointIdBase; ///< random per read; the id of points[i] is derivedPointId(pointIdBase, i)
    QByteArray
        fileSha256; ///< SHA-256 of the file's bytes as stored (compressed ones for gzip); set by the loader
};

/// Why a spectrum could not be read. The message is the user-facing text, shown verbatim after the
/// caller's own prefix.
struct FITSError {
    /// `cancelled`: the reading was stopped on request before it ended (not a fault of the file).
    enum class Kind { invalidHeader, invalidData, unsupportedFormat, cancelled };

    Kind kind = Kind::invalidData;
    QString message;

    QString description() const { return message; }
    bool operator==(const FITSError&) const = default;
};

/// The error of a reading stopped on request; readers return it as soon as they notice the request.
inline FITSError cancelledReading() {
    return FITSError{FITSError::Kind::cancelled, QStringLiteral("Loading was cancelled.")};
}

/// The two load-path constants, passed in by the caller of the readers.
inline constexpr int defaultBucketCount = 1024;
inline constexpr int defaultMaxDisplayPoints = 3000;

} // namespace halvane
