/*
 * Records print jobs in place of the real print backend. The constructor installs the object as
 * the backend and the destructor clears it, so the recorder must outlive every print made while it
 * is in place. Both sends reject a queue that is failing or not listed, with the same message.
 */
#include "RecordingPrinter.h"

RecordingPrinter::RecordingPrinter(const QStringList &queues, const QString &defaultQueue,
                                   const QStringList &rawQueues)
    : queues_(queues), default_(defaultQueue), raw_(rawQueues.begin(), rawQueues.end()) {
    printing::SetPrinterBackend(this);
}

RecordingPrinter::~RecordingPrinter() { printing::SetPrinterBackend(nullptr); }

bool RecordingPrinter::sendRaw(const QString &queue, const QByteArray &bytes, QString *error) {
    // A queue marked by failQueue is refused even when it is listed.
    if (failing_.contains(queue) || !queues_.contains(queue)) {
        if (error)
            *error = QStringLiteral("Não foi possível imprimir em \"%1\".").arg(queue);
        return false;
    }
    jobs.append({queue, true, bytes, {}, 0});
    return true;
}

bool RecordingPrinter::printText(const QString &queue, const QStringList &lines, int pointSize,
                                 QString *error) {
    if (failing_.contains(queue) || !queues_.contains(queue)) {
        if (error)
            *error = QStringLiteral("Não foi possível imprimir em \"%1\".").arg(queue);
        return false;
    }
    jobs.append({queue, false, {}, lines, pointSize});
    return true;
}
