#pragma once
// The network setup of this workstation: whether it is the database server or
// a terminal of it, and for a terminal the server's IPv4 address. Writes
// SetupRede.ini (line 0 the address, line 1 "1" for the server, "0" for a
// terminal), which the data module reads at start; a successful save ends
// the program so that the next start connects with the new setting.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;

class TFormSetupRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupRede(QWidget *parent = nullptr);

    // The address in normal form (four decimal numbers 0 to 255 without
    // leading zeros) when the trimmed text is a valid IPv4 address; empty
    // otherwise.
    static QString NormalIPv4(const QString &text);
    // The path of SetupRede.ini.
    static QString SettingsFile();

    QFrame *pnlBorder;          // the frame
    QLabel *pnlHeader;          // the title bar, "CONFIGURACAO DE REDE"
    QFrame *pnlContent;         // the content panel
    QLabel *lblDescription;
    QGroupBox *rgComputerType;  // "Este computador é:"
    QRadioButton *rbTerminal;   // position 0
    QRadioButton *rbServer;     // position 1
    QLabel *lblServerIP;
    QLineEdit *edtServerIP;
    QLabel *lblIPHint;
    QFrame *pnlModeInfo;
    QLabel *lblModeInfoTitle;
    QLabel *lblModeInfo;
    QPushButton *btnSave;       // "SALVAR CONFIGURAÇÃO": Enter
    QPushButton *btnCancel;     // "VOLTAR": Esc

    // The terminal address remembered while the user switches modes.
    QString FTerminalIP;

    // 0 "Terminal", 1 "Servidor".
    int ComputerTypeIndex() const;

    void FormCreate();
    void FormShow();
    void rgComputerTypeClick();
    // Saves and ends the program; answers false when the window stays open
    // (invalid address, or the file could not be written).
    bool btnSaveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildWindow();
    void ApplyMode();
    void SelectAddress();
    void Warn(const QString &text);

    QButtonGroup *computerTypes_;
};
