/*
 * Builds the modal, frameless connection-error dialog with nested layouts: a blue outer panel
 * framing a title strip and a grey body with the messages and two buttons. Abortar rejects and
 * Conectar accepts, so the caller tells the two choices apart by the result of exec.
 */
#include "shell/UnitErro.h"

#include "platform/RoundFrame.h"
#include "shell/FormKit.h"
#include "shell/Globals.h"
#include "shell/LayoutHelpers.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
// SetControlColor takes a TColor, so the QColor is converted first.
QFrame *Colored(QWidget *parent, const QColor &c) {
    auto *f = new QFrame(parent);
    SetControlColor(f, TColorFromColor(c));
    return f;
}

// A non-zero height marks a headline line: 15-pixel font and that fixed height; other lines use a
// 13-pixel font and their natural height.
QLabel *Line(QWidget *parent, const QString &text, int height = 0) {
    auto *l = new QLabel(text, parent);
    l->setFont(PixelFont(height ? 15 : 13));
    if (height)
        l->setFixedHeight(height);
    return l;
}
} // namespace

TFormErro::TFormErro(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormErro"));
    setWindowTitle(QStringLiteral(".: Problema da Conexão :."));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(476, 279);
    setModal(true);

    const QColor outer(43, 87, 154);
    const QColor content(211, 211, 214);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    Panel1 = Colored(this, outer);
    root->addWidget(Panel1);
    auto *outerLayout = new QVBoxLayout(Panel1);
    // Four-pixel margins on the sides and bottom and none on top, so the title strip touches the
    // top edge and the blue shows as a border around the body.
    outerLayout->setContentsMargins(4, 0, 4, 4);
    outerLayout->setSpacing(0);

    Panel2 = Colored(Panel1, outer);
    Panel2->setFixedHeight(47);
    auto *header = new QHBoxLayout(Panel2);
    auto *title = new QLabel(QStringLiteral("Banco de Dados"), Panel2);
    title->setFont(PixelFont(18, true));
    SetTextColor(title, Qt::white);
    header->addWidget(title);
    outerLayout->addWidget(Panel2);

    Panel3 = Colored(Panel1, content);
    outerLayout->addWidget(Panel3);
    auto *body = new QVBoxLayout(Panel3);
    Label1 = Line(Panel3, QStringLiteral("Erro ao Conectar com o servidor"), 19);
    // ServerAddress is read once here; a later change to it does not update the label.
    Label2 = Line(Panel3, QStringLiteral("IP do servidor : ") + ServerAddress, 19);
    body->addWidget(Label1);
    body->addWidget(Label2);
    body->addWidget(Line(Panel3, QStringLiteral("Verificar se o computador esta conectado a rede local ")));
    body->addWidget(Line(Panel3, QStringLiteral("Se esse computador for o servidor click em Conectar")));
    body->addWidget(Line(Panel3, QStringLiteral("Se for um terminal aborte e verifique as conexão /hub e tente novamente")));
    body->addStretch();
    auto *buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Abortar"), Panel3);
    Button2 = new QPushButton(QStringLiteral("Conectar"), Panel3);
    Button1->setFixedSize(129, 33);
    Button2->setFixedSize(129, 33);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    body->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFormErro::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormErro::Button2Click);

    // Centres on the primary screen by moving the dialog's centre onto the screen's; with no
    // primary screen the window keeps its default position.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFormErro::Button1Click() { reject(); }

void TFormErro::Button2Click() { accept(); }
