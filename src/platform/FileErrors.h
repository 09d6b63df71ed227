#pragma once
// Why a file could not be written (or read), in Portuguese. Every message of
// the program that tells of a failed file ("Não foi possível gravar o arquivo
// ...: permissão negada") takes its reason from here, never the system's
// English text ("Permission denied").
#include <QString>

class QFileDevice;
class QImageWriter;

namespace fileerror {

// The reason of a system error number (errno): "permissão negada",
// "o disco está cheio"; an unknown number is named by its value.
QString Reason(int error);
// The reason a QFile or a QSaveFile failed: the system's error behind it
// when it had one, else the kind of failure.
QString Reason(const QFileDevice &file);
// The reason a picture could not be written through QImageWriter: its
// device's reason when the device failed.
QString Reason(const QImageWriter &writer);

} // namespace fileerror
