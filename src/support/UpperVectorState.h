#pragma once

namespace halvane {

/// Marks the upper halves of the AVX registers unused (vzeroupper), on processors that have them.
///
/// Our vector loops are compiled for plain SSE2, so that the program runs on every x86-64
/// processor. While another library has left the upper halves in use, some processors run such
/// code several times slower, every instruction waiting on the stale upper half. Qt's string hash
/// leaves them so after a short key (any QHash<QString> lookup, as in the FITS header), and the
/// decode of a 2,000,000-sample file took 12 ms instead of 5. A long loop calls this first; it
/// costs a few cycles and touches no value a caller keeps in a register across the call.
/// Elsewhere (no AVX, other architectures) it does nothing.
void clearUpperVectorState();

} // namespace halvane
