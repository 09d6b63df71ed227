/*
 * Builds the shared dialog shell for the party registers and the four-button record navigator. The
 * constructor takes the themed frame and title label from regkit. It then nests a body panel in
 * the frame and a top bar of kBarHeight across the body's full width. Every show runs the
 * subclass's FormShow. Subclasses call Paint from there to theme the panels, fit the grid and
 * centre the window.
 */
#include "catalog/PartyRegister.h"

#include "shell/FormKit.h"
#include "shell/LayoutHelpers.h"
#include "shell/RegisterKit.h"

#include <QFrame>
#include <QLabel>
#include <QTableView>
#include <QToolButton>

namespace party {

Navigator MakeNavigator(QWidget *parent, const QPoint &origin, int height) {
    const auto button = [&](const char *name, int i, const char *icon, const QString &tip) {
        // Button i starts at origin.x() + i * 44, so the buttons touch. Index 3 starts at
        // origin.x() + 132, and the four span 176 pixels.
        QToolButton *b = MakeButton<QToolButton>(parent, name, QString(),
                                                 QRect(origin.x() + i * 44, origin.y(), 44, height), icon);
        b->setToolTip(tip);
        return b;
    };
    return {button("NavFirst", 0, "go-first", QStringLiteral("Primeiro")),
            button("NavPrior", 1, "go-previous", QStringLiteral("Anterior")),
            button("NavNext", 2, "go-next", QStringLiteral("Próximo")),
            button("NavLast", 3, "go-last", QStringLiteral("Último"))};
}

RegisterWindow::RegisterWindow(const char *objectName, const QString &caption, const QString &title,
                               const QSize &size, QWidget *parent)
    : QDialog(parent) {
    const regkit::ThemedFrame frame = regkit::MakeThemedFrame(this, objectName, caption, title, size);
    Panel1 = frame.frame;
    Panel2 = frame.title;
    Panel3 = regkit::MakePanel(Panel1, "Panel3", frame.body);
    // The top bar is placed at (0, 0) inside Panel3, so it lies at the top of the body, not of the
    // frame.
    Panel4 = regkit::MakePanel(Panel3, "Panel4", QRect(0, 0, frame.body.width(), kBarHeight));
}

void RegisterWindow::showEvent(QShowEvent *event) {
    // The base handler runs first. FormShow then runs on every show, not only the first.
    QDialog::showEvent(event);
    FormShow();
}

void RegisterWindow::Paint(std::initializer_list<QWidget *> panels, QTableView *list) {
    ApplyTheme(Panel1, panels, Panel2);
    FitGridColumns(list);
    CenterOnMainWindow(this);
}

} // namespace party
