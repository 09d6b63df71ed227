#pragma once
// The window the party registers (customers, suppliers, employees) share:
// the themed frame with its body and empty top bar, the record navigator,
// and how the window is painted on every show.
#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QString>
#include <initializer_list>

class QFrame;
class QLabel;
class QShowEvent;
class QTableView;
class QToolButton;
class QWidget;

namespace party {

// The height of the top bar of the party registers.
constexpr int kBarHeight = 44;

// The record navigator: four buttons ("Primeiro", "Anterior", "Próximo",
// "Último" as tips) side by side from `origin`, each 44 wide and `height`
// high.
struct Navigator {
    QToolButton *NavFirst, *NavPrior, *NavNext, *NavLast;
};
Navigator MakeNavigator(QWidget *parent, const QPoint &origin, int height);

class RegisterWindow : public QDialog {
    Q_OBJECT
public:
    QFrame *Panel1;   // the frame
    QLabel *Panel2;   // the title bar
    QFrame *Panel3;   // the body
    QFrame *Panel4;   // the top bar, kBarHeight high across the body

    // Painted on every show (Paint).
    virtual void FormShow() = 0;

protected:
    // The window's object name and caption, the title bar's text, its size.
    RegisterWindow(const char *objectName, const QString &caption, const QString &title, const QSize &size,
                   QWidget *parent);
    void showEvent(QShowEvent *event) override;
    // The theme on the frame, the title bar and the `panels`; the list's
    // columns fitted; the window centred on the main window.
    void Paint(std::initializer_list<QWidget *> panels, QTableView *list);
};

} // namespace party
