#pragma once
// The program's application object. Its notify() is the last resort of the
// event loop: an fb::Error or other exception that escaped a window's
// handler becomes a Portuguese message and the program goes on, instead of
// ending with it.
#include <QApplication>
#include <functional>

class GarfioApplication : public QApplication {
    Q_OBJECT
public:
    GarfioApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Delivers an event through `deliver`; an exception that escapes it is shown
// (naming the receiving window) and the event counts as not handled.
bool DeliverGuarded(QObject *receiver, const std::function<bool()> &deliver);
