/*
 * Builds the table map's 200 buttons in a grid inside the container and keeps their faces in step
 * with the rows of the CabMesa dataset. Every change to a button goes through Show, which compares
 * the slot's stored state, caption and hint with the new ones and touches only the parts that
 * differ, so Reset and Refresh can run on every refresh. Each slot keeps the raw texts, carriage
 * return included, while the button shows converted ones. A click reads the slot's hint back
 * through LabelFromHint and emits the label.
 */
#include "orders/MapaMesas.h"

#include "platform/DataSet.h"
#include "shell/FormKit.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QWidget>
#include <cmath>

namespace {

const QChar kCR = QLatin1Char('\r');
const QString kFreeCaption = QStringLiteral(".");

// What the button draws: the carriage return as a line break, an ampersand
// as itself rather than a shortcut mark.
QString ShownText(QString text) {
    // The doubled ampersand stops the button from taking the next character as a shortcut.
    text.replace(kCR, QLatin1Char('\n'));
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

int Rounded(double value) { return int(std::lround(value)); }

constexpr int kIconSide = 28;
constexpr int kTop = 3;  // from the top edge to the picture

// A table button: the picture at the top and the caption under it, cut at
// the button's edges. The style would shorten a caption that does not fit
// with an ellipsis in its middle, hiding the characters a waiter reads.
class TableButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        // Text and icon are cleared so the style draws only the frame; the picture and caption are
        // drawn by hand below.
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        // A pressed button moves its picture and caption one pixel right and down.
        const int shift = isDown() ? 1 : 0;
        const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
        icon().paint(&p, QRect((width() - kIconSide) / 2 + shift, kTop + shift, kIconSide, kIconSide),
                     Qt::AlignCenter, mode);
        const int textTop = kTop + kIconSide + 2 + shift;
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        // Drawing into a rectangle as wide as the button clips a long caption at the edges instead
        // of eliding it.
        p.drawText(QRect(shift, textTop, width(), height() - textTop),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextHideMnemonic, text());
    }
};

} // namespace

TableFaces TableFaces::FromTheme() {
    return {QIcon::fromTheme(QStringLiteral("user-available")),
            QIcon::fromTheme(QStringLiteral("emblem-locked")),
            QIcon::fromTheme(QStringLiteral("document-print"))};
}

// Example: (1024 - 400) / 66 = 9.45, rounded to 9, less one gives 8.
int TMapaMesas::MapColumns(int screenWidth) { return Rounded((screenWidth - 400) / double(kPitch)) - 1; }

int TMapaMesas::TouchColumns(int scrollBoxWidth) { return Rounded(scrollBoxWidth / double(kPitch)); }

TMapaMesas::TMapaMesas(QWidget *container, const TableFaces &faces, int columns, QObject *parent)
    : QObject(parent ? parent : container), container_(container), faces_(faces) {
    columns = qMax(1, columns);
    const QFont font = PixelFont(11);
    buttons_.resize(kButtons);
    // j is the 1-based column and r the row; with 8 columns, k = 8 wraps to j = 1, r = 2, placing
    // the button at (0, 66).
    int j = 0, r = 1;
    for (int k = 0; k < kButtons; ++k) {
        if (++j > columns) {
            j = 1;
            ++r;
        }
        auto *b = new TableButton(container);
        b->setObjectName(QStringLiteral("MesaBotao%1").arg(k + 1));
        b->setGeometry(j * kPitch - kPitch, r * kPitch - kPitch, kButtonSize, kButtonSize);
        b->setFont(font);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(kIconSide, kIconSide));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setText(kFreeCaption);
        b->setIcon(faces_.free);
        // The lambda captures the index; the label is looked up from the slot's hint when the
        // click arrives.
        connect(b, &QToolButton::clicked, this, [this, k]() { mensagem(k); });
        Slot &slot = buttons_[k];
        slot.button = b;
        // The slot matches what the button shows (free caption, empty hint, Free state), so a
        // later free Show changes nothing.
        slot.caption = kFreeCaption;
    }
    // Rounds up: 200 buttons at 8 columns need 25 rows, a minimum of 528 by 1650.
    const int rows = (kButtons + columns - 1) / columns;
    container->setMinimumSize(columns * kPitch, rows * kPitch);
}

void TMapaMesas::Show(Slot &slot, TableState state, const QString &caption, const QString &hint) {
    if (slot.state == state && slot.caption == caption && slot.hint == hint)
        return;
    if (slot.caption != caption)
        slot.button->setText(ShownText(caption));
    if (slot.hint != hint)
        slot.button->setToolTip(QString(hint).replace(kCR, QLatin1Char('\n')));
    if (slot.state != state)
        slot.button->setIcon(state == TableState::Free   ? faces_.free
                             : state == TableState::Open ? faces_.open
                                                         : faces_.preBilled);
    slot.state = state;
    slot.caption = caption;
    slot.hint = hint;
}

void TMapaMesas::Reset() {
    for (Slot &slot : buttons_)
        Show(slot, TableState::Free, kFreeCaption, QString());
}

void TMapaMesas::Refresh(const TQuery &cabMesa) {
    const fb::Result &data = cabMesa.Data();
    const int mesa = data.columnIndex(QStringLiteral("MESA"));
    const int status = data.columnIndex(QStringLiteral("STATUS"));
    const int fechado = data.columnIndex(QStringLiteral("FECHADO"));
    // No rows are read when the dataset is closed or has no MESA column, so every button turns
    // free.
    const int rows = (cabMesa.Active() && mesa >= 0) ? qMin(int(data.rows.size()), kButtons) : 0;
    for (int i = 0; i < rows; ++i) {
        const QVector<QVariant> &row = data.rows.at(i);
        const QString label = row.value(mesa).toString().trimmed();
        // A tab with no status yet (opened since the last refresh) is open.
        const bool preBilled = status >= 0 && row.value(status).toInt() == 1;
        if (!preBilled) {
            Show(buttons_[i], TableState::Open, label.left(kCaptionLength), label);
            continue;
        }
        // The label and, on a second line, the time the pre-bill was printed.
        const QString time = fechado >= 0 ? TField(QString(), row.value(fechado)).AsString().trimmed() : QString();
        // Trimming drops the trailing carriage return when no time was read, so "12" + CR + ""
        // shows just "12". The caption is cut to 9 characters; the hint keeps the full text.
        const QString text = (label + kCR + time).trimmed();
        Show(buttons_[i], TableState::PreBilled, text.left(kCaptionLength), text);
    }
    for (int k = rows; k < kButtons; ++k)
        Show(buttons_[k], TableState::Free, kFreeCaption, QString());
}

QString TMapaMesas::LabelFromHint(const QString &hint) {
    const int cr = hint.indexOf(kCR);
    // Example: "12\r20:15" gives "12". A label cut at the carriage return is returned untrimmed;
    // only the comparison below uses the trimmed text.
    const QString label = cr >= 0 ? hint.left(cr) : hint.trimmed();
    const QString trimmed = label.trimmed();
    if (trimmed == QLatin1String("Livre") || trimmed == QLatin1String("LIVRE") || trimmed == kFreeCaption)
        return QString();
    return label;
}

void TMapaMesas::mensagem(int k) { emit TableClicked(LabelFromHint(buttons_.at(k).hint)); }
