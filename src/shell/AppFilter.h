#pragma once
// A key rule's filter put on the whole program: one `Filter` (a QObject
// made with the application as its parent) installed as the application's
// event filter, once per program; later calls do nothing, and nothing is
// done before the QApplication exists.
//
//     void InstallEscapeRule() { InstallAppFilterOnce<EscapeRule>(); }
#include <QApplication>

template <class Filter> void InstallAppFilterOnce() {
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new Filter(qApp));
}
