#pragma once
// Enter in every window of the program, checked against what each window
// does with it. One table per family of windows (EnterKeys<Family>.cpp):
// a window is listed with how to open it and the inputs where Enter does
// something; in every other input Enter presses no button, opens no window,
// closes nothing and empties no field, and the focus stays or moves to
// another input. EnterKeysTest.cpp checks that every window class of the
// sources is in a table (or driven elsewhere, with the reason).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace enterkeys {

// What Enter does in one input.
struct Step {
    QString field;          // the input's object name
    QString focus = {};     // where the focus goes (a control's name); empty: it stays or
                            // moves on to another input
    QStringList presses = {};  // the buttons it presses, by name
    QStringList opens = {};    // the windows that show, by class (messages: "TFormMensagem")
    bool closes = false;       // the window closes
    bool clears = false;       // fields may be emptied (a look-up that finds nothing, a new record)
};

struct Window {
    QString name;                     // the class, as the sources name it
    std::function<QWidget *()> make;  // a new window, not shown yet
    std::vector<Step> steps = {};     // the inputs whose Enter does something
    // What a person does once it shows (a page chosen, texts typed), before
    // each Enter; the texts typed must still be there after it.
    std::function<void(QWidget *)> use = {};
    QString variant = {};  // a second entry of the same class: what differs
};

using Family = std::vector<Window>;

// The families, each defined in its own test file.
Family ShellWindows();
Family OrderWindows();
Family ClosingWindows();
Family DeliveryWindows();
Family CatalogWindows();
Family FinanceWindows();
Family ReportWindows();

// Every family, in order.
std::vector<Family> AllFamilies();

// Opens the window afresh for each of its inputs, presses Enter there and
// answers what it does against the table: one line per difference (empty
// when none). Needs a test database installed (TestDatabase).
QStringList Check(const Window &window);

// A line edit's text typed by a person (for `use`).
void TypeInto(QWidget *window, const char *field, const QString &text);

} // namespace enterkeys
