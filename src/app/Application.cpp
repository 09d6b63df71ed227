#include "app/Application.h"

#include "shell/Actions.h"

#include <QWidget>

GarfioApplication::GarfioApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GarfioApplication::notify(QObject *receiver, QEvent *event) {
    return DeliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(QObject *receiver, const std::function<bool()> &deliver) {
    // What failed, as the user knows it: the title of the window the event
    // was for.
    QString what = QStringLiteral("a operação");
    if (auto *widget = qobject_cast<QWidget *>(receiver)) {
        const QString title = widget->window()->windowTitle().trimmed();
        if (!title.isEmpty())
            what = title;
    }
    bool handled = false;
    RunAction(what, [&] { handled = deliver(); });
    return handled;
}
