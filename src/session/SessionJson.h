#pragma once

#include "SessionDocument.h"

#include "support/Result.h"

#include <QByteArray>
#include <QString>

namespace halvane {

/// The session as UTF-8 JSON: the format name and version first, then the frames. Numbers are
/// written so that they read back bit for bit; the SHA-256 is written in lower-case hex.
QByteArray writeSessionJson(const SessionDocument& document);

/// Reads a session written by writeSessionJson() or by a build of the same or an older version.
/// Unknown keys are ignored. A malformed file or a newer version is refused as a whole with the
/// user's message (see SessionErrorTexts.h); nothing is half-read.
Result<SessionDocument, QString> readSessionJson(const QByteArray& bytes);

} // namespace halvane
