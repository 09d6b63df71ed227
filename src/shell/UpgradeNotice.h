#pragma once
// What a start shows while it brings an older database up to date: the
// schema upgrade of a new version can take a while on a big database (every
// index a new database has built on tables of a year of sales), and the
// main window and the login only come once it is over.
//
// A small window of its own, named "AtualizacaoBanco": what is being done,
// that the program opens once it is over, and a bar of the changes gone
// through of those to make ("12 de 140"). No button: there is nothing to
// press. It takes no keyboard: it is shown without being activated, the
// window manager is asked to give it none, and as a splash window it is
// left out of the rule that hands the keyboard back as a window closes, so
// the login and the main window open as they do without it.
#include <QWidget>
#include <chrono>

class QLabel;
class QProgressBar;

class UpgradeNotice : public QWidget {
    Q_OBJECT
public:
    UpgradeNotice();
    // `done` of `total` changes gone through.
    void ShowProgress(int done, int total);
    // Waiting for another workstation's upgrade under way: said in place of
    // the bar, until the first progress shown.
    void ShowWaiting();

    QLabel *Title;
    QLabel *Message;
    QProgressBar *Bar;

protected:
    void showEvent(QShowEvent *event) override;
};

// The start's schema upgrade (UpgradeSchema() on the data module), its
// notice shown while it makes changes for more than a moment: once an
// upgrade with changes to make has run for the notice's delay (half a
// second), or at once before a change that reads a whole table (an index
// built). Between the changes the notice is painted, and it closes as the
// upgrade ends, whether it ended well or threw (what UpgradeSchema throws
// goes on to the caller). A start with nothing to change shows nothing. A
// start that has to wait for another workstation's upgrade under way shows
// the notice at once, saying so, for the whole wait.
void UpgradeSchemaWithNotice();

// For tests: how long an upgrade with changes to make runs before its
// notice shows; returns the delay before.
std::chrono::milliseconds SetUpgradeNoticeDelay(std::chrono::milliseconds delay);
