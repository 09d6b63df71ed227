#pragma once
// The main window: its creation (clean-up, schema upgrade, the workstation's
// start-up settings, the theme, the first master user and the login), its
// first show (status line, restricted starts) and its close (exit record);
// its ribbon, whose buttons are the rows of the command table the
// application layer hands it (TPrincipal::Install).
#include "shell/Actions.h"

#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class Ribbon;
class RibbonButton;

class CommandRibbon;
class TPrincipal;

// The main window's command rows are plain command rows.
using PrincipalCommand = Command;

// What the application layer hands the main window: the command table of its
// ribbon (the openers act on the window given) and the windows of the
// restricted starts, each shown modally over the parent.
struct PrincipalParts {
    std::function<std::vector<Command>(TPrincipal &principal)> commands;
    std::function<void(QWidget *parent)> orderScreen;
    std::function<void(QWidget *parent)> deliveryDesk;
};

class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget *parent = nullptr);
    ~TPrincipal() override;

    // Sets the parts every main window made afterwards uses.
    static void Install(PrincipalParts parts);

    // The ribbon: nine tabs of large buttons. Its tab of index 4 is
    // rbCadastro ("Cadastros"), made active at creation when it is visible.
    Ribbon *dxRibbon;
    QWidget *rbCadastro = nullptr;
    // The ribbon's accent as it shows: "blue", "green", "orange", "purple"
    // or "yellow" (blue at creation, then as MenuAccent says).
    QString RibbonAccent = QStringLiteral("blue");

    // Sets the ribbon's accent (and the status bar's colour) from MenuAccent:
    // "0" blue, "1" green, "2" orange, "3" purple, "4" yellow; any other value
    // leaves it as it is. The creation calls it, and so does "Aparência do
    // Sistema" after the appearance window closes.
    void ApplyAccent();

    // --- The ribbon's commands --------------------------------------------
    // The commands in ribbon order, with their guards and openers.
    const std::vector<Command> &Commands() const;
    // The button of the command with that caption (exactly as shown) on that
    // tab, or on the first tab that has it when no tab is given; null when none.
    RibbonButton *CommandButton(const QString &caption, const QString &tab = QString()) const;
    // Runs that command as a press of its button does: nothing when the
    // button is disabled; otherwise its guard, then its opener when the guard
    // lets it. Answers true when the opener ran.
    bool RunCommand(const QString &caption, const QString &tab = QString());
    // Replaces what the buttons with that caption (on that tab, when given) do
    // after their guard; the button is enabled with an opener and disabled
    // without one. Answers how many buttons changed.
    int SetOpener(const QString &caption, std::function<void()> opener, const QString &tab = QString());

    // The commands that open no window, run after their guard has passed.
    // "Aparência do Sistema": the appearance window, then the accent.
    void OpenAppearance();
    // "Configura terminal de Rede": asks this workstation's number and
    // writes terminal.ini (at least two digits).
    void ConfigureTerminal();
    // "Altera Imagem Central do Sistema": a picture chosen in
    // OpenPictureDialog1 is shown at once and named in templogo.ini.
    void ChangeCentralPicture();
    // "Zerar Ponto Fidelidade": every customer's loyalty points become 0.
    void ResetLoyaltyPoints();
    // " Backup Restore": where backups are made.
    void ShowBackupRestore();

    QPlainTextEdit *Memo1;      // hidden: reads the line-indexed settings files
    QLabel *Image1;             // the central picture (centred, proportional)
    QFrame *Panel1;             // date-format instructions, hidden unless the date check fails
    QPlainTextEdit *Memo2;
    QStatusBar *dxStatusBar1;
    QLabel *dxStatusBar1Panel0; // keyboard state, "Teclado"
    QLabel *dxStatusBar1Panel1; // the operator, 250 wide

    // The creation steps; the program block calls it right after building
    // the window. When it ends without a user, ProgramTerminated() is true.
    void FormCreate();
    // The first show: called once, after the window first appears.
    void FormShow();
    // The close: writes the exit record once.
    void FormClose();

    // The windows of the restricted starts, shown modally; the program ends
    // after them. A window the program does not have yet is announced and the
    // program ends.
    void OpenDeliveryDesk();
    void OpenOrderScreen();

    // The picture shown, as loaded (null when none).
    const QPixmap &Picture() const { return picture_; }
    // Loads the picture named by templogo.ini line 0, when it loads.
    void LoadCentralPicture();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildRibbon();
    void PaintStatusBar();
    void ShowPicture();
    void PlaceDatePanel();

    QWidget *client_;
    QPixmap picture_;
    bool shown_ = false;
    bool exitRecorded_ = false;
    CommandRibbon *commands_;
};

// The picture file named by "c:\Quorvel\rizav\templogo.ini" line 0 as a local
// path: a Windows path is mapped under the data root, an absolute local path
// is kept. Empty when the file or the line is missing.
QString CentralPicturePath();

// The picture of that file, loaded (turned as its camera data says); null
// when the file, its line or the picture is missing or does not load.
QPixmap CentralPicture();

// The date check of the start-up: the short date text is 8 characters long
// with "/" at the third and sixth.
bool ShortDateLooksRight(const QString &dateText);
