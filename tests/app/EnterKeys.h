#pragma once
// Enter and Escape in every window of the program, checked against what each
// window does with them. One table per family of windows
// (EnterKeys<Family>.cpp): a window is listed with how to open it, the
// inputs where Enter does something and what Escape does; in every other
// input Enter presses no button, opens no window, closes nothing and empties
// no field, and the focus stays or moves to another input. Where Enter moves
// the focus to a field, a key typed there replaces what the field held.
// Enter on each button that takes the focus presses that button and no
// other. Escape, pressed where the focus is as the window opens, does
// nothing unless the table says so. The window opens with the focus on its
// first input, and the first Enter there closes it only where the table
// says so. A window closed with a field half typed (its close box, Escape
// where it closes, its "Retornar") shows nothing on the way: leaving a
// window is not leaving its field. EnterKeysTest.cpp checks that every
// window class of the sources is in a table (or driven elsewhere, with the
// reason).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace enterkeys {

// What Enter does in one input (or Escape in a window: its field unused).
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
    Step escape = {};      // what Escape does: by default nothing
    // Where the focus is as the window opens (a control's name): by default
    // its first input, the first that Tab reaches and not read-only.
    QString first = {};
    // Enter there, as the window opens, closes it (a field left blank does).
    bool firstEnterCloses = false;
    // Its "Retornar" clicked leaves the field first, as its description
    // says (leaving the field is what acts): not closed so with a field typed.
    bool returnLeavesField = false;
};

// Escape closes the window; pressing `button` when one is named.
Step ClosedByEscape(const char *button = nullptr);

// The window opens on `control`, not on its first input: where it puts the
// focus itself.
Window OpensOn(const char *control, Window window);

// Enter where the window opens closes it (its first field left blank does).
Window FirstEnterCloses(Window window);

// Its "Retornar" clicked leaves the field being typed in first.
Window ReturnLeavesField(Window window);

using Family = std::vector<Window>;

// The families, each defined in its own test file.
Family ShellWindows();
Family OrderWindows();
Family ClosingWindows();
Family DeliveryWindows();
Family CatalogWindows();
Family FinanceWindows();
Family ReportWindows();

// The window's name in the faults: its class, and its variant when it has one.
QString Label(const Window &window);

// Every family, in order.
std::vector<Family> AllFamilies();

// Opens the window afresh for each of its inputs, presses Enter there (and
// types where it moves the focus), then once more for Escape, and answers
// what they do against the table: one line per difference (empty when none).
// Then afresh again for each input: Tab in a list where nothing is typed
// leaves it, its current row kept; in a field, digits typed, a message
// raised over the window as a refusal raises one, the focus given back as a
// window manager gives it and a digit typed go on after what was typed; the
// window is then destroyed while shown, that field typed in and focused.
// Then, opened as a person finds it, the focus on its first input and the
// first Enter there; and for each field, digits typed in it and the window
// closed by its close box, by Escape where it closes and by its "Retornar"
// clicked: it closes at once and nothing shows (on an X server by Alt+F4
// to the window manager and a click through the server). A field that does
// not stay half typed (typing moved the focus or opened a window) is told
// as a case not driven. `closedHalfTyped` counts the closings driven. Needs
// a test database installed (TestDatabase).
QStringList Check(const Window &window, int *closedHalfTyped = nullptr);

// Opens the window afresh for each button that takes the focus and presses
// Enter on it: one line per button that pressed another or none.
QStringList CheckButtons(const Window &window);

// A line edit's text typed by a person (for `use`).
void TypeInto(QWidget *window, const char *field, const QString &text);

} // namespace enterkeys
