/*
 * Decompresses a packed first-start database with a gzip child process, streaming its output
 * straight into the target file.
 */
#include "support/FirstStartFixtures.h"

#include "support/HangBound.h"

#include <QProcess>

namespace support {

bool UnpackFirstStartFixture(const QString &fixture, const QString &to) {
    QProcess gzip;
    gzip.setStandardOutputFile(to);
    gzip.start(QStringLiteral("gzip"),
               {QStringLiteral("-dc"), QStringLiteral(GARFIO_SOURCE_DIR "/tests/data/first-start/%1.fdb.gz").arg(fixture)});
    // Succeeds only when gzip finishes within kHangBoundMs, exits normally and returns zero;
    // otherwise it returns false.
    return gzip.waitForFinished(kHangBoundMs) && gzip.exitStatus() == QProcess::NormalExit && gzip.exitCode() == 0;
}

} // namespace support
