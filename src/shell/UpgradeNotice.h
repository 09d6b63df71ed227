#pragma once
// What a start shows while it takes longer than a moment before the login:
// a new database made (seconds, more on a busy machine), one whose making
// was cut short finished, another workstation waited for while it makes the
// database or brings it up to date, and the schema upgrade of a new version
// (every index a new database has built on tables of a year of sales). The
// login and the main window only come once that is over.
//
// A small window of its own, named "AtualizacaoBanco": what is being done,
// that the program opens once it is over, and a bar of the steps gone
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
    // `title`, and `done` of `total` steps gone through.
    void ShowProgress(const QString &title, int done, int total);
    // Waiting for another workstation: `title` and `message`, said in place
    // of the bar, until the next progress shown.
    void ShowWaiting(const QString &title, const QString &message);

    QLabel *Title;
    QLabel *Message;
    QProgressBar *Bar;

protected:
    void showEvent(QShowEvent *event) override;
};

// The start's notice, one window through the whole start: while one lives
// (the program's start holds one from before it opens the database until the
// login), the making or finishing of a new database is shown at once, step
// by step, and so is a wait for another workstation that makes it or
// upgrades it; the upgrade's changes are shown once the start has taken the
// notice's delay (half a second), or at once before a change that reads a
// whole table (an index built). A figure that only moves on is painted at
// most every tenth of a second, so that the painting costs the start little;
// new words, the last step and the step before a long one at once. Each
// one's end closes the window, whether the start went well or not (what it
// throws goes on to its caller); a scope begun inside another (the upgrade
// within the program's start) goes on with the same window and clock. Only
// the start's own thread is shown.
class StartNotice {
public:
    StartNotice();
    ~StartNotice();
    StartNotice(const StartNotice &) = delete;
    StartNotice &operator=(const StartNotice &) = delete;
    // The start goes on to a window of its own (a message, the login): the
    // notice closes; a later step that takes a while shows it again.
    static void Close();
};

// The start's schema upgrade (UpgradeSchema() on the data module), within
// the start's notice (above); a start with nothing to change shows nothing
// of it. The notice closes as the upgrade ends: the login follows.
void UpgradeSchemaWithNotice();

// For tests: how long a start with changes to make runs before the notice
// shows them; returns the delay before.
std::chrono::milliseconds SetUpgradeNoticeDelay(std::chrono::milliseconds delay);

// For tests: how often at most the notice paints a figure that only moved
// on (what it says otherwise is painted at once); returns the period before.
std::chrono::milliseconds SetNoticePaintPeriod(std::chrono::milliseconds period);
