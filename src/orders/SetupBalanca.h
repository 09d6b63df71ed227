#pragma once
// The scale window "Cominucação da Balança (Serial)": one hidden instance for
// the whole run holds the scale driver and its serial settings
// (c:\Quorvel\Balanca.INI), and puts each weight read into the quantity field
// that asked for it. Shown modally only for setup.
//
// A quantity field asks for a weight when the focus enters it and lets go
// when the focus leaves:
//
//     EnsureScaleWindow(this)->RequestWeight(Edit4);   // focus enters
//     FormSetupBal->ReleaseWeight(Edit4);              // focus leaves
//
// A reading then writes the weight ("##0.000", decimal comma) into that field
// only - never into another page's field - or "0" for a reading with no
// weight, and says why in the message box.
#include "platform/ScaleDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;

class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFormSetupBal : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupBal(QWidget *parent = nullptr);
    ~TFormSetupBal() override;

    static QString SettingsFile();   // c:\Quorvel\Balanca.INI
    // The choices of the lists, in the order the stored positions refer to.
    static const QStringList &BaudRates();
    static const QStringList &DataBitsList();
    static const QStringList &Parities();
    static const QStringList &StopBitsList();
    static const QStringList &HandShakes();
    static const QStringList &Ports();

    // What the reading event writes into a quantity field for weight w.
    static QString QuantityText(double weight);
    // The raw answer as the "Ultima Resposta" display shows it: printable
    // characters followed by a blank, others as "#" + decimal code + blank.
    static QString RenderAnswer(const QString &raw);

    ScaleDriver *ACBrBAL1;

    QFrame *Panel1;           // frame
    QLabel *Panel2;           // title bar
    QFrame *Panel3;           // body
    QToolButton *BtnFechar;   // close button on the title bar
    QFrame *PanelConfig;      // the settings panel, locked while active
    QComboBox *cmbBalanca;
    QComboBox *cmbPortaSerial;  // editable: a port name may be typed
    QComboBox *cmbBaudRate;
    QComboBox *cmbDataBits;
    QComboBox *cmbParity;
    QComboBox *cmbStopBits;
    QComboBox *cmbHandShaking;
    QLineEdit *edtTimeOut;
    QLineEdit *edLog;
    QToolButton *SbArqLog;
    QCheckBox *chbMonitorar;
    QLabel *sttPeso;
    QLabel *sttResposta;
    QPlainTextEdit *Memo1;
    QPushButton *btnConectar;     // "Ativar"
    QPushButton *btnLerPeso;      // "Ler Peso"
    QPushButton *btnDesconectar;  // "Desativar"
    QToolButton *SpeedButton6;    // "Confirmar e Salvar"

    void FormCreate();
    void FormShow();
    // False when the driver could not be activated (the error was shown).
    bool btnConectarClick();
    void btnLerPesoClick();
    void btnDesconectarClick();
    // Writes Balanca.INI and closes; false (window open) when it could not
    // be written.
    bool SpeedButton6Click();
    void SbArqLogClick();
    void chbMonitorarClick();
    // The reading event: weight in kilograms (or a special value), raw answer.
    void ACBrBAL1LePeso(double weight, const QString &raw);

    // A quantity field asks for a weight: it becomes the reading's target,
    // is set to "0", and the driver is activated and asked for one reading.
    // False when the driver could not be activated.
    bool RequestWeight(QLineEdit *target);
    // The field lets go: the driver is deactivated when the field was the
    // target. Later readings go nowhere but the window's displays.
    void ReleaseWeight(QLineEdit *target);
    QLineEdit *Target() const { return target_; }

    // The settings the controls hold now, as the driver takes them.
    scale::Settings CurrentSettings() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildWindow();
    void ShowError(const QString &text);

    QPointer<QLineEdit> target_;
};

// The one scale window of the run (null until created).
extern QPointer<TFormSetupBal> FormSetupBal;
// Creates the scale window, owned by `owner`, when it does not exist yet;
// returns it.
TFormSetupBal *EnsureScaleWindow(QWidget *owner);
