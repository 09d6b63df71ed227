#pragma once
// The main window: its creation (clean-up, schema upgrade, the workstation's
// start-up settings, the theme, the first master user and the login), its
// first show (status line, restricted starts) and its close (exit record).
// The ribbon's commands are added to dxRibbon by the main window's commands.
#include <QMainWindow>
#include <QPixmap>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;

class TPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipal(QWidget *parent = nullptr);
    ~TPrincipal() override;

    // The ribbon. Its tab of index 4 is rbCadastro ("Cadastros"), made active
    // at creation when it is visible.
    QTabWidget *dxRibbon;
    QWidget *rbCadastro = nullptr;
    // Colour scheme accent of the ribbon, chosen by MenuAccent at creation:
    // "blue", "green", "orange", "purple" or "yellow".
    QString RibbonAccent = QStringLiteral("blue");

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
    // after them. Until the delivery desk and the order screen exist they
    // say so and the program ends.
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
    void ShowPicture();
    void PlaceDatePanel();

    QWidget *client_;
    QPixmap picture_;
    bool shown_ = false;
    bool exitRecorded_ = false;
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
