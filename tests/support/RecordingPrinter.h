#pragma once
// A print system stand-in for tests: a list of queues (some of them raw), a
// default queue, and a record of every job sent, with its exact bytes (raw
// queues) or its lines and font size (page queues). It is put in place for
// its lifetime and the real print system comes back after.
#include "platform/Printing.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class RecordingPrinter : public printing::PrinterBackend {
public:
    struct Job {
        QString queue;
        bool raw = false;
        QByteArray bytes;   // raw jobs
        QStringList lines;  // page jobs
        int pointSize = 0;  // page jobs
    };

    RecordingPrinter(const QStringList &queues = {}, const QString &defaultQueue = {},
                     const QStringList &rawQueues = {});
    ~RecordingPrinter() override;

    QStringList printers() override { return queues_; }
    QString defaultPrinter() override { return default_; }
    bool isRaw(const QString &queue) override { return raw_.contains(queue); }
    bool sendRaw(const QString &queue, const QByteArray &bytes, QString *error) override;
    bool printText(const QString &queue, const QStringList &lines, int pointSize, QString *error) override;

    // A queue that refuses every job from now on (a printer that went away).
    void failQueue(const QString &queue) { failing_.insert(queue); }
    // The queue takes jobs again (the printer is back).
    void restoreQueue(const QString &queue) { failing_.remove(queue); }

    QList<Job> jobs;

private:
    QStringList queues_;
    QString default_;
    QSet<QString> raw_;
    QSet<QString> failing_;
};
