#pragma once

namespace halvane {

/// Marks the upper halves of the AVX registers unused (vzeroupper), on processors that have them.
///
/// Our floating-point code is compiled for plain x86-64, so that the program runs on every such
/// processor: SSE2 instructions, for single doubles as for vectors. While another library has left the upper
/// halves in use, some processors run such code several times slower, every instruction waiting on the stale
/// upper half. Qt 6.4 leaves them so after a QHash lookup of a QString key shorter than eight characters, as
/// every FITS keyword lookup is, and the decode of a 2,000,000-sample file took 12 ms instead of 5. A long
/// loop calls this first; it costs a few cycles and touches no value a caller keeps in a register across the
/// call. Elsewhere (no AVX, other architectures) it does nothing.
void clearUpperVectorState();

} // namespace halvane
