#pragma once
// The look of the system: one main colour (from ten presets or the colour
// dialog) for the frame and title panels, a light tint of it for the content
// panels, and the ribbon accent. The window previews the colour on itself;
// "APLICAR/GRAVAR" stores the theme in the EMPRESA row, puts it into the
// theme globals and paints the open windows with it at once.
#include <QDialog>
#include <QString>

class QButtonGroup;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Paints the open windows in the theme now in force: every window themed when
// it was shown, and the main window's background.
void ApplyThemeToOpenWindows();

class TFormConfCor : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfCor(QWidget *parent = nullptr);

    struct Preset {
        const char *button;   // object name
        const char *caption;
        int value;            // red + 256 x green + 65536 x blue
    };
    // The ten presets, in the order of their buttons on the window.
    static const Preset *Presets();
    static constexpr int kPresetCount = 10;

    QFrame *Panel3;             // the frame: main colour
    QFrame *Panel4;             // the title bar: main colour
    QLabel *Label1;             // its caption, "APARENCIA DO SISTEMA"
    QPushButton *SpeedButton1;  // the title bar's close button
    QFrame *Panel1;             // the body: the tint

    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn8, *BitBtn9, *BitBtn10, *BitBtn11,
        *BitBtn12;              // the presets
    QGroupBox *RadioGroup1;     // "Cor do Menu"
    QRadioButton *RadioItems[5];  // "Azul", "Verde", "Laranja", "Roxo", "Amarelo"
    QFrame *Panel5;             // the colour sample's panel
    QLabel *Image1;             // the colour sample: a click opens the colour dialog
    QPushButton *BitBtn6;       // "APLICAR/GRAVAR"
    QPushButton *BitBtn7;       // "VOLTAR"
    QLineEdit *Edit2;           // hidden: the tint, decimal
    QLineEdit *Edit3;           // hidden: the main colour, decimal

    // The chosen "Cor do Menu" entry, -1 when none.
    int RadioGroup1ItemIndex() const;
    void SetRadioGroup1ItemIndex(int index);
    // The main colour and its tint as held by Edit3 and Edit2.
    int MainColor() const;
    int TintColor() const;

    void FormCreate();
    void Preview();
    void PresetClick(int value);
    void Image1Click();
    // Stores the theme and closes; answers false (window open, globals
    // untouched) on a database error.
    bool BitBtn6Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildWindow();
    QButtonGroup *accents_;
};
