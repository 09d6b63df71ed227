/*
 * Asks for a product complement's text and its value in a small fixed-size dialog. Enter moves
 * focus from the text to the value and then to "Confirmar", whose handler turns an unreadable
 * value into "0" before accepting. Value() parses the value field each time it is called, so a
 * caller reads it after exec() returns.
 */
#include "orders/UnitEscrever.h"

#include "platform/NumberText.h"
#include "shell/FormKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

TFormEscrever::TFormEscrever(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEscrever"));
    setWindowTitle(QStringLiteral(":: Complemento Produto ::"));
    setFixedSize(360, 150);

    Label1 = new QLabel(QStringLiteral("Complemento"), this);
    Label1->setGeometry(12, 10, 200, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 30, 336, 26);
    UpperCaseTyping(Edit1);
    Label2 = new QLabel(QStringLiteral("Valor"), this);
    Label2->setGeometry(12, 62, 120, 18);
    Edit2 = new QLineEdit(QStringLiteral("0"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(12, 82, 120, 26);
    BitBtn1 = new QPushButton(QStringLiteral("Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(228, 110, 120, 32);
    BitBtn1->setAutoDefault(false);

    OnEnter(Edit1, [this] { Edit2->setFocus(Qt::OtherFocusReason); });
    OnEnter(Edit2, [this] { BitBtn1->setFocus(Qt::OtherFocusReason); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Rewriting the field means a caller that reads Edit2's text instead of Value() still gets a
// number after the window closes.
void TFormEscrever::BitBtn1Click() {
    if (!Value())
        Edit2->setText(QStringLiteral("0"));
    accept();
}

// Returns nothing when TryStrToFloat rejects the text or PriceRefusal refuses the magnitude. The
// absolute value is checked, so a large negative number is refused just like a large positive one.
std::optional<Money> TFormEscrever::Value() const {
    double v = 0;
    // A value beyond the range of a price either way (a barcode read into
    // the field) is no value.
    if (!TryStrToFloat(Edit2->text().trimmed(), &v) || !figures::PriceRefusal(std::fabs(v)).isEmpty())
        return std::nullopt;
    return Money::fromDouble(v);
}
