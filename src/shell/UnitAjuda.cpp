/*
 * Shows a fixed-size help dialog whose framed text gives the address of the program's manual as a
 * clickable link, with one button that closes it.
 */
#include "shell/UnitAjuda.h"

#include "shell/FormKit.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

const QString TFormAjuda::kManualAddress = QStringLiteral("https://www.quorvel.com.br/manual");

TFormAjuda::TFormAjuda(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAjuda"));
    setWindowTitle(QStringLiteral("Ajuda do Sistema"));
    setFixedSize(370, 170);

    Panel1 = Child<QFrame>(this, "Panel1", QRect(12, 12, 346, 96));
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setFrameShadow(QFrame::Sunken);

    auto line = [this](const char *name, const QString &text, int y) {
        QLabel *label = MakeLabel(Panel1, name, text, QRect(4, y, 338, 24));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(PixelFont(15, true));
        return label;
    };
    Label1 = line("Label1", QStringLiteral("O manual deste programa"), 8);
    Label2 = line("Label2", QStringLiteral("esta disponivel  no site"), 36);
    // The address is HTML-escaped before going into the anchor. The rich-text flags below make a
    // click open it in the system's browser rather than inside the label.
    Label3 = line("Label3", QStringLiteral("<a href=\"%1\">%1</a>").arg(kManualAddress.toHtmlEscaped()), 64);
    Label3->setTextFormat(Qt::RichText);
    Label3->setOpenExternalLinks(true);
    Label3->setTextInteractionFlags(Qt::TextBrowserInteraction);

    BitBtn1 = MakeButton<QPushButton>(this, "BitBtn1", QStringLiteral("&Fechar"), QRect(135, 120, 100, 36),
                                      "window-close");
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormAjuda::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Centred on every showing, after the size was fixed in the constructor.
    CenterOnScreen(this);
}
