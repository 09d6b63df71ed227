#pragma once
// A fresh data root for one test: QUORVEL_HOME points at a temporary folder
// for the lifetime of the object, and the previous value comes back after.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/QtPrinters.h"

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString path() const { return dir_.path(); }
    // Writes a file under the root (relative path, "/" separated), exact bytes.
    void writeBytes(const QString &relative, const QByteArray &bytes) const;
    QByteArray readBytes(const QString &relative) const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
};
