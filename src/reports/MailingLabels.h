#pragma once
// Address labels ("Mala Direta"): the name and address of customers, one
// label a printed row, for every customer, for those born in a month, or
// for one customer; the sheet's label height and top margin come from
// etiqueta3.INI.
//
// etiqueta3.INI, one value a line:
//   0 label height (report pixels, 1/96 inch), 95 by default
//   1 top margin of the page (mm), 7 by default
// Without the file the window shows the defaults; with it, the lines as
// stored (a missing line shows empty). A text that is no whole number in
// range prints with the default.
#include "reportkit/ReportFrame.h"
#include "reportkit/engine/Columns.h"

#include <QString>
#include <vector>

namespace reports {

constexpr int kMailLabelHeight = 95;
constexpr int kMailTopMarginMm = 7;

// The two texts of the window, in its terms.
struct MailLabelTexts {
    QString height;     // line 0
    QString topMargin;  // line 1
};
MailLabelTexts DefaultMailLabelTexts();
// The file at `path` (etiqueta3ini::Path() when empty).
MailLabelTexts ReadMailLabelTexts(const QString &path = QString());
// Writes both texts trimmed, replacing the file. False with a Portuguese
// *error when not written.
bool SaveMailLabelTexts(const MailLabelTexts &texts, const QString &path = QString(), QString *error = nullptr);

struct MailLabelGeometry {
    int labelHeight = kMailLabelHeight;  // report pixels
    int topMarginMm = kMailTopMarginMm;
};
// The geometry the texts give: a height of 1 to 1000 pixels and a margin of
// 0 to 100 mm are taken, anything else takes its default.
MailLabelGeometry MailLabelGeometryOf(const MailLabelTexts &texts);

// "00 - Todos os Clientes", "01 - Filtrar por aniversario",
// "02 - Filtrar por cliente (Cod)": only the first two characters count.
enum class MailFilter { All, Birthday, Customer };
QStringList MailFilterItems();
MailFilter MailFilterOf(const QString &comboText);

// One label: the customer's name (25), address (25), city (15), state (3)
// and postal code (14), cut to those widths.
struct MailLabel {
    QString nome;
    QString endereco;
    QString cidade;
    QString estado;
    QString cep;
};

// The labels for the filter, in name order: `value` is the month for the
// birthday filter (a customer without a birth date is never a birthday) and
// the customer's code for the customer filter. A customer whose name is
// blank is never printed. Read-only; database errors reach the caller.
std::vector<MailLabel> MailLabels(fb::Attachment &att, MailFilter filter, int value,
                                  const ProgressFn &progress = {});

// The sheet: A4 portrait, one label a band `labelHeight` pixels high, top
// margin as given, bottom 7 mm, left and right 10 mm; Arial 9 texts at the
// label's pixel positions (name 8,8; address 8,24; city 8,40; state 184,40;
// postal code 8,56).
report::Form<MailLabel> MailLabelSheet(const MailLabelGeometry &geometry);

} // namespace reports
