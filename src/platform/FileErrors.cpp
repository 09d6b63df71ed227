/*
 * Turns a failure into a short Portuguese reason. An errno value maps through a fixed table. A
 * QFileDevice is first matched back to an errno by comparing its error text with Qt's wording of
 * each number. A QImageWriter defers to its device when that device is a file that failed.
 * Anything not recognised ends as a generic phrase, never the system's English text.
 */
#include "platform/FileErrors.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QImageWriter>

#include <cerrno>

namespace fileerror {

// Several numbers share one phrase (EACCES and EPERM, ENOSPC and EDQUOT); a number not listed is
// shown by value, e.g. 9999 gives "erro do sistema nº 9999".
QString Reason(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permissão negada");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("o disco está cheio");
    case EROFS:
        return QStringLiteral("o disco é somente leitura");
    case ENOENT:
        return QStringLiteral("o arquivo ou a pasta não existe");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR:
        return QStringLiteral("o nome é de uma pasta, não de um arquivo");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("o arquivo está em uso");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("há arquivos abertos demais");
    case EFBIG:
        return QStringLiteral("o arquivo passou do tamanho máximo");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case ELOOP:
        return QStringLiteral("o caminho dá voltas em atalhos");
    case EIO:
        return QStringLiteral("erro de leitura ou gravação no disco");
    case EINVAL:
        return QStringLiteral("o arquivo não aceita esta operação");
    case EAGAIN:
        return QStringLiteral("o recurso está ocupado; tente de novo");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não existe ou não está pronto");
    case EPIPE:
        return QStringLiteral("o outro lado fechou a ligação");
    case EINTR:
        return QStringLiteral("a operação foi interrompida");
    case ENOMEM:
        return QStringLiteral("falta memória");
    case EXDEV:
        return QStringLiteral("o arquivo não pode passar de um disco a outro");
    default:
        return QStringLiteral("erro do sistema nº %1").arg(error);
    }
}

QString Reason(const QFileDevice &file) {
    // A failed system call leaves its error's text, exactly as Qt words it
    // (qt_error_string).
    const QString text = file.errorString();
    // Only numbers 1 to 255 are tried and the first whose Qt text equals the error string wins; a
    // failure Qt words by itself matches none and falls through to the checks below.
    for (int e = 1; e < 256; ++e)
        if (text == qt_error_string(e))
            return Reason(e);
    // Failures Qt finds by itself: an existing file it may not replace, a
    // folder where the file should be (QSaveFile).
    const QFileInfo info(file.fileName());
    // Checked before the error kind, so a path naming a folder gives EISDIR's phrase whatever kind
    // Qt set.
    if (info.isDir())
        return Reason(EISDIR);
    switch (file.error()) {
    case QFileDevice::NoError:
        return QStringLiteral("erro desconhecido");
    case QFileDevice::OpenError:
    case QFileDevice::WriteError:
        // A file that exists but is not writable is reported as permission denied; otherwise only
        // the kind of failure is named.
        if (info.exists() && !info.isWritable())
            return Reason(EACCES);
        return file.error() == QFileDevice::OpenError ? QStringLiteral("o arquivo não pôde ser aberto")
                                                      : QStringLiteral("erro de gravação");
    case QFileDevice::ReadError:
        return QStringLiteral("erro de leitura");
    case QFileDevice::FatalError:
        return QStringLiteral("erro grave do sistema");
    case QFileDevice::ResourceError:
        return QStringLiteral("faltam recursos do sistema (disco ou memória)");
    case QFileDevice::AbortError:
        return QStringLiteral("a gravação foi cancelada");
    case QFileDevice::TimeOutError:
        return QStringLiteral("o tempo de espera acabou");
    case QFileDevice::RemoveError:
        return QStringLiteral("o arquivo não pôde ser apagado");
    case QFileDevice::RenameError:
        return QStringLiteral("o arquivo não pôde ser substituído");
    case QFileDevice::PositionError:
        return QStringLiteral("erro de posição no arquivo");
    case QFileDevice::ResizeError:
        return QStringLiteral("o tamanho do arquivo não pôde ser mudado");
    case QFileDevice::PermissionsError:
        return Reason(EACCES);
    case QFileDevice::CopyError:
        return QStringLiteral("o arquivo não pôde ser copiado");
    case QFileDevice::UnspecifiedError:
        break;
    }
    // UnspecifiedError ends here.
    return QStringLiteral("erro desconhecido");
}

QString Reason(const QImageWriter &writer) {
    if (writer.error() == QImageWriter::DeviceError) {
        // qobject_cast gives null for a device that is not a file (a buffer), and a file still at
        // NoError did not fail; both get the generic write error.
        if (const auto *file = qobject_cast<const QFileDevice *>(writer.device()); file && file->error())
            return Reason(*file);
        return QStringLiteral("erro de gravação");
    }
    // Reached only for kinds other than DeviceError; any kind not named gives the generic phrase.
    switch (writer.error()) {
    case QImageWriter::UnsupportedFormatError:
        return QStringLiteral("o formato da imagem não é aceito");
    case QImageWriter::InvalidImageError:
        return QStringLiteral("a imagem é inválida");
    default:
        return QStringLiteral("erro desconhecido");
    }
}

} // namespace fileerror
