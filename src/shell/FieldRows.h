#pragma once
// The window kit's row builder: the captions and fields of one panel, each
// kind in its own font.
//
//     const FieldRows rows(Panel3, PixelFont(14, true), PixelFont(15, true));
//     rows.label("Label1", QStringLiteral("Produto"), QRect(12, 8, 120, 22));
//     Edit1 = rows.edit("Edit1", QRect(12, 30, 140, 26));
//     MaskEdit1 = rows.field<DateField>("MaskEdit1", QRect(12, 84, 140, 26));
//     Edit2 = rows.row("", QStringLiteral("Mesa"), QRect(20, 16, 190, 24), "Edit2", QRect(215, 14, 160, 28));
#include "shell/FormKit.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>

class QWidget;

class FieldRows {
public:
    FieldRows(QWidget *panel, const QFont &labelFont, const QFont &fieldFont)
        : panel_(panel), labelFont_(labelFont), fieldFont_(fieldFont) {}

    QWidget *panel() const { return panel_; }
    // A caption in the label font.
    QLabel *label(const char *name, const QString &caption, const QRect &geometry) const;
    // A line edit in the field font.
    QLineEdit *edit(const char *name, const QRect &geometry) const;
    // Any other field in the field font.
    template <class W> W *field(const char *name, const QRect &geometry) const {
        W *w = Child<W>(panel_, name, geometry);
        w->setFont(fieldFont_);
        return w;
    }
    // A caption and the line edit it names.
    QLineEdit *row(const char *labelName, const QString &caption, const QRect &labelGeometry, const char *editName,
                   const QRect &editGeometry) const;
    // A caption right over the line edit it names (its buddy): as wide as
    // the edit, `captionHeight` high, `gap` pixels above it.
    QLineEdit *over(const char *labelName, const QString &caption, const char *editName, const QRect &editGeometry,
                    int captionHeight = 20, int gap = 0) const {
        QLabel *caption_ = label(labelName, caption,
                                 QRect(editGeometry.x(), editGeometry.y() - gap - captionHeight, editGeometry.width(),
                                       captionHeight));
        QLineEdit *field_ = edit(editName, editGeometry);
        caption_->setBuddy(field_);
        return field_;
    }

    // A row of a table of captioned fields: the caption's and the edit's
    // names, the caption, the edit's place and its longest text (0: any).
    struct Captioned {
        const char *labelName;
        QString caption;
        const char *editName;
        QRect editGeometry;
        int maxLength = 0;
    };
    // The caption right over its edit (as above, 20 high and no gap), the
    // edit holding at most maxLength characters.
    QLineEdit *over(const Captioned &row) const {
        QLineEdit *field_ = over(row.labelName, row.caption, row.editName, row.editGeometry);
        if (row.maxLength > 0)
            field_->setMaxLength(row.maxLength);
        return field_;
    }

private:
    QWidget *panel_;
    QFont labelFont_, fieldFont_;
};
