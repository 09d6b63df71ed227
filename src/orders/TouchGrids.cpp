/*
 * Fills the two touch pages of the order screen, the tab page and the counter page, with product
 * buttons for a group or a name search, and with complement buttons for a group. It then passes
 * the row of a touched button to the form through hooks. Buttons sit in pools, one per page, that
 * only grow: each fill writes rows and captions into the first slots, hides the slots left over
 * and clears their object names, and a click counts only while a slot's object name still equals
 * its row's botao. AttachTouchGrids makes one TouchGrids per form, sets the hooks and adds the
 * search, plus and minus buttons. The free functions at the end route the form's events to it.
 */
#include "orders/TouchGrids.h"
#include "shell/Messages.h"

#include "orders/BalcaoRoutines.h"
#include "orders/Complements.h"
#include "orders/TabItemEntry.h"
#include "orders/UnitEscrever.h"
#include "orders/FocusFlow.h"
#include "orders/UnitBalcao.h"
#include "platform/DataPaths.h"
#include "platform/NumberText.h"
#include "platform/Rows.h"
#include "shell/FormKit.h"
#include "shell/Guarded.h"
#include "shell/UnitLogon.h"

#include <QBoxLayout>
#include <QLabel>

#include <QFileInfo>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <cmath>

namespace orders {

namespace {

const QString kPictures = QStringLiteral("C:\\Quorvel\\Rizav\\imagens\\");

// The caption as a button draws it: line breaks as new lines, "&" shown.
QString Shown(QString caption) {
    // Windows line ends are turned first, so "\r\n" gives one new line and not two; a lone "\r"
    // then becomes a new line as well.
    caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    caption.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Doubled so the button shows a plain ampersand and does not take the next letter as its
    // shortcut.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

// True when the trimmed text parses as a 64-bit integer, so " 42 " counts while "4.2" or an empty
// text do not.
bool IsInteger(const QString &text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// Buttons placed row by row from the top left: before each button the column
// goes up, and past the last column it starts again at 1 on the next row. No
// column at all puts every button on a row of its own, starting on row 2.
struct TouchGrids::Placer {
    // Columns can be 0 or less when a grid is narrow; Next then starts a new row on each call.
    int columns = 1;
    int rowHeight = kCell;
    // j is the 1-based column and r the row of the last button, placed counts the buttons, and
    // lastRow stays 0 while none was placed.
    int j = 0, r = 1, placed = 0, lastRow = 0;
    QPoint Next() {
        // With 3 columns the calls give (1,1), (2,1), (3,1), then (1,2), which is pixels (0,0),
        // (kCell,0), (2*kCell,0), then (0,rowHeight).
        if (++j > columns) {
            j = 1;
            ++r;
        }
        ++placed;
        lastRow = r;
        return QPoint((j - 1) * kCell, (r - 1) * rowHeight);
    }
};

// Slot 0 of state_ is the tab page and slot 1 the counter page, which is how Search reads
// state_[0] for the tab page.
TouchGrids::TouchGrids(const GridPage &tab, const GridPage &counter, QObject *parent) : QObject(parent) {
    state_[0].controls = tab;
    state_[1].controls = counter;
    for (PageState &s : state_) {
        s.productBox = s.controls.products;
        s.complementBox = s.controls.complements;
    }
    // A default until AttachTouchGrids sets it; a pool button takes the font only when it is made,
    // so a later change reaches new buttons only.
    buttonFont = QFont(QStringLiteral("Arial"));
    buttonFont.setPointSize(7);
}

TouchGrids::~TouchGrids() {
    // The buttons go with the grids unless the grids went first.
    for (PageState &s : state_) {
        if (s.productBox)
            qDeleteAll(s.productPool);
        if (s.complementBox)
            qDeleteAll(s.complementPool);
    }
}

QString TouchGrids::ProductPicture(const QString &code, bool asStored) {
    // An integer code is named by its value padded to six digits, so " 42" gives 000042.jpg; any
    // other code, or any code when asStored, keeps its text.
    const QString name = !asStored && IsInteger(code) ? FormatFloat(QStringLiteral("000000"), code.trimmed().toDouble())
                                                      : code;
    return paths::MapPath(kPictures + name + QStringLiteral(".jpg"));
}

QString TouchGrids::GroupPicture(const QString &groupCode) {
    // A group code that is not a number reads as 0 here and names G000000.jpg.
    return paths::MapPath(kPictures + QStringLiteral("G") +
                          FormatFloat(QStringLiteral("000000"), groupCode.trimmed().toDouble()) +
                          QStringLiteral(".jpg"));
}

QIcon TouchGrids::Picture(const QString &fileName) {
    const QFileInfo info(fileName);
    // A file that is gone drops its cache entry, so if it is put back later it is read afresh.
    if (!info.isFile()) {
        pictures_.remove(fileName);
        return QIcon();
    }
    auto it = pictures_.find(fileName);
    // A cache hit needs the same size and the same modification time; if either changes, the file
    // is read again.
    if (it != pictures_.end() && it->size == info.size() && it->modified == info.lastModified())
        return it->icon;
    // Counts real file reads, not cache hits.
    ++picturesRead_;
    const QPixmap pixmap = CarregaJpeg(fileName);
    // A file that fails to load is cached as an empty icon, so it is not read again until it
    // changes.
    CachedPicture entry{info.lastModified(), info.size(), pixmap.isNull() ? QIcon() : QIcon(pixmap)};
    pictures_.insert(fileName, entry);
    return entry.icon;
}

int TouchGrids::ProductColumns(Page page) const {
    const GridPage &c = state_[int(page)].controls;
    // The width comes from productWidth when set, else from the scroll area; it is measured in
    // cells, less one, then rounded: 4.6 cells gives lround(3.6) = 4 columns.
    const int width = c.productWidth ? c.productWidth() : c.products->width();
    return int(std::lround(width / double(kCell) - 1));
}

int TouchGrids::ComplementColumns(Page page) const {
    const GridPage &c = state_[int(page)].controls;
    // The width falls back from complementWidth to productWidth to the complement area; 400 pixels
    // gives lround(6.06) - 1 = 5 columns.
    const int width = c.complementWidth ? c.complementWidth() : (c.productWidth ? c.productWidth() : c.complements->width());
    return int(std::lround(width / 66.0)) - 1;
}

QToolButton *TouchGrids::PoolButton(Page page, bool complement, int index) {
    PageState &s = state_[int(page)];
    QVector<QToolButton *> &pool = complement ? s.complementPool : s.productPool;
    // Grows the pool up to the slot asked for. Slots are only hidden, never removed, so a later
    // and longer list reuses them.
    while (pool.size() <= index) {
        QScrollArea *box = complement ? s.controls.complements : s.controls.products;
        // Parented to the scroll area's inner widget, so the buttons scroll with it and are
        // deleted along with it.
        auto *b = new QToolButton(box->widget());
        // Touching a button does not take the keyboard focus away from where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(buttonFont);
        if (complement) {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(40, 40));
        }
        // Each button is tied to its slot index for good; the row it stands for is looked up when
        // it is clicked.
        const int n = int(pool.size());
        if (complement)
            connect(b, &QToolButton::clicked, this, [this, page, n] { ComplementClicked(page, n); });
        else
            connect(b, &QToolButton::clicked, this, [this, page, n] { ProductClicked(page, n); });
        pool.append(b);
    }
    return pool[index];
}

void TouchGrids::BeginProducts(Page page) {
    // Only the row list is emptied here; the old buttons stay shown until EndProducts hides the
    // ones not reused.
    state_[int(page)].products.clear();
}

void TouchGrids::AddProduct(Page page, Placer &placer, const ProductRow &row, const QIcon &picture) {
    PageState &s = state_[int(page)];
    // Slot i always shows row i, because the slot index is the row count before the append.
    const int index = int(s.products.size());
    QToolButton *b = PoolButton(page, false, index);
    const QPoint at = placer.Next();
    // The botao id is kept as the object name so that ProductClicked can check it against the row.
    b->setObjectName(row.botao);
    b->setGeometry(at.x(), at.y(), kCell - 1, kCell - 1);
    b->setText(Shown(row.caption));
    b->setIcon(picture);
    b->show();
    s.products.append(row);
}

void TouchGrids::EndProducts(Page page, const Placer &placer) {
    PageState &s = state_[int(page)];
    const int shown = int(s.products.size());
    // Slots used by the last fill but not by this one are hidden and lose their id, so
    // productsShown always counts the visible start of the pool.
    for (int i = shown; i < s.productsShown; ++i) {
        s.productPool[i]->hide();
        s.productPool[i]->setObjectName(QString());
    }
    s.productsShown = shown;
    // Sizes the inner widget so the scroll area reaches the last row: at least one cell wide, and
    // 0 high when nothing was placed.
    s.controls.products->widget()->setMinimumSize(qMax(1, placer.columns) * kCell, placer.lastRow * kCell);
}

void TouchGrids::TouchGroup(Page page, const QString &groupCode) {
    const bool tab = page == Page::Tab;
    BeginProducts(page);
    Placer placer;
    placer.columns = ProductColumns(page);
    // n counts products and kits together, so both share the kMaxButtons cap and the numbering:
    // products are Q1.. on the tab page and M1.. on the counter page, and with 3 products the
    // first kit is A4 or M4.
    int n = 0;
    try {
        RunSql(QStringLiteral("atualiza2"), QStringLiteral("select * from produtos where Classe = ? order by nome"),
               QStringLiteral("open"), {groupCode});
        const TQuery &products = *Logon()->Atualiza2;
        for (int i = 0; i < products.RecordCount() && n < kMaxButtons; ++i) {
            ++n;
            const QString code = fb::Row(products.Data(), i).text(QStringLiteral("CODIGO"));
            const ProductRow row{code, (tab ? QStringLiteral("Q") : QStringLiteral("M")) + QString::number(n),
                                 QuebraLegenda(fb::Row(products.Data(), i).text(QStringLiteral("NOME")))};
            AddProduct(page, placer, row, Picture(ProductPicture(code)));
        }
        RunSql(QStringLiteral("atualiza2"), QStringLiteral("select * from kitmaster where Classe = ? order by nome"),
               QStringLiteral("open"), {groupCode});
        const TQuery &kits = *Logon()->Atualiza2;
        for (int i = 0; i < kits.RecordCount() && n < kMaxButtons; ++i) {
            ++n;
            // Kit codes get a leading "*", and every kit shows kitPicture.
            const ProductRow row{QStringLiteral("*") + fb::Row(kits.Data(), i).text(QStringLiteral("CODIGO")),
                                 (tab ? QStringLiteral("A") : QStringLiteral("M")) + QString::number(n),
                                 QuebraLegenda(fb::Row(kits.Data(), i).text(QStringLiteral("NOME")))};
            AddProduct(page, placer, row, kitPicture);
        }
    } catch (...) {
        EndProducts(page, placer);
        throw;
    }
    EndProducts(page, placer);
    // On the tab page, complements have Nome and Cod filled and no value in the caption. On the
    // counter page the value is shown and Nome and Cod are left unset.
    BuildComplements(page,
                     tab ? QStringLiteral("select * from complemento where grupo = ?")
                         : QStringLiteral("Select * from Complemento where grupo = ?"),
                     groupCode, tab, !tab);
}

void TouchGrids::Search(Page page) {
    const bool tab = page == Page::Tab;
    QLineEdit *field = state_[int(page)].controls.search;
    const QString typed = field->text().trimmed();
    // An empty search changes nothing on the tab page; on the counter page it only writes the
    // prompt text into the field.
    if (typed.isEmpty()) {
        if (!tab)
            field->setText(QStringLiteral("informar nome"));
        return;
    }
    BeginProducts(page);
    Placer placer;
    placer.columns = ProductColumns(page);
    // The field is emptied before the query runs, so a search that fails also loses the typed
    // text.
    field->clear();
    QString group;
    try {
        RunSql(QStringLiteral("atualiza2"), QStringLiteral("select * from produtos where nome like ? order by nome"),
               QStringLiteral("open"), {QStringLiteral("%") + typed + QStringLiteral("%")});
        const TQuery &products = *Logon()->Atualiza2;
        for (int i = 0; i < products.RecordCount(); ++i) {
            const QString classe = fb::Row(products.Data(), i).text(QStringLiteral("CLASSE"));
            // The group is the first non-blank CLASSE among all matches, including those past
            // kMaxButtons, which are read only for this.
            if (group.isEmpty() && !classe.trimmed().isEmpty())
                group = classe;
            if (i >= kMaxButtons)
                continue;
            const QString code = fb::Row(products.Data(), i).text(QStringLiteral("CODIGO"));
            const QString name = fb::Row(products.Data(), i).text(QStringLiteral("NOME"));
            // Ids are A1.. on the tab page and B1.. on the counter page, by match position. The
            // name is cut into two lines of up to 15 characters, so characters past the thirtieth
            // are not shown.
            const ProductRow row{code, (tab ? QStringLiteral("A") : QStringLiteral("B")) + QString::number(i + 1),
                                 QuebraLegenda(name.left(15) + QLatin1Char('\r') + name.mid(15, 15))};
            // The tab page names the picture by the padded code; the counter page uses the code as
            // stored.
            AddProduct(page, placer, row, Picture(ProductPicture(code, !tab)));
        }
    } catch (...) {
        EndProducts(page, placer);
        throw;
    }
    EndProducts(page, placer);
    if (tab) {
        // When nothing matches, the tab page's complement grid stays as it was.
        if (state_[0].products.isEmpty())
            return;
        BuildComplements(page, QStringLiteral("select * from Complemento where grupo = ?"), group, false, true);
        return;
    }
    bool ok = false;
    const qint64 asNumber = group.trimmed().toLongLong(&ok);
    // The counter page keeps the group only as an integer: " 007" becomes "7", and a blank or
    // non-numeric class becomes "0".
    QString counterGroup = ok ? QString::number(asNumber) : QStringLiteral("0");
    RunSql(QStringLiteral("tipos"), QStringLiteral("select * from tipos where codigo = ?"), QStringLiteral("open"),
           {counterGroup});
    const TQuery &types = *Logon()->Tipos;
    // A code missing from tipos also falls back to "0", so the counter then shows the complements
    // of group 0.
    counterGroup =
        types.RecordCount() > 0 ? fb::Row(types.Data(), 0).text(QStringLiteral("CODIGO")) : QStringLiteral("0");
    BuildComplements(page, QStringLiteral("select * from COMPLEMENTO where grupo = ?"), counterGroup, true, true);
}

void TouchGrids::BuildComplements(Page page, const QString &sql, const QString &group, bool fillAll,
                                  bool withValue) {
    PageState &s = state_[int(page)];
    const bool tab = page == Page::Tab;
    // Complement ids are E1.. on the tab page and X1.. on the counter page.
    const QString prefix = tab ? QStringLiteral("E") : QStringLiteral("X");
    s.complements.clear();
    Placer placer;
    placer.columns = ComplementColumns(page);
    placer.rowHeight = kComplementRow;

    // add and finish do for the complement pool what AddProduct and EndProducts do for products.
    const auto add = [&](const ComplementRow &row) {
        const int index = int(s.complements.size());
        QToolButton *b = PoolButton(page, true, index);
        const QPoint at = placer.Next();
        b->setObjectName(row.botao);
        b->setGeometry(at.x(), at.y(), complementWidth, kComplementHeight);
        b->setText(Shown(row.caption));
        b->show();
        s.complements.append(row);
    };
    const auto finish = [&] {
        const int shown = int(s.complements.size());
        for (int i = shown; i < s.complementsShown; ++i) {
            s.complementPool[i]->hide();
            s.complementPool[i]->setObjectName(QString());
        }
        s.complementsShown = shown;
        // The height is the last row's top plus one button: three rows give 2*kComplementRow +
        // kComplementHeight.
        s.controls.complements->widget()->setMinimumSize(qMax(1, placer.columns) * kCell,
                                                         (placer.lastRow - 1) * kComplementRow + kComplementHeight);
    };

    // The free-text button sits at the top left whatever the columns.
    ComplementRow free;
    free.codigo = free.caption = QLatin1String(kFreeText);
    free.botao = prefix + QStringLiteral("1");
    if (tab && fillAll)
        free.Nome = free.codigo;
    placer.j = 0;
    placer.r = 1;
    {
        // Columns are at least 1 for this one button, so it lands on row 1 even with 0 columns.
        // Once restored, a grid with 0 columns puts each further button on a row of its own,
        // starting on row 2.
        const int columns = placer.columns;
        placer.columns = qMax(1, columns);
        add(free);
        placer.columns = columns;
    }
    try {
        RunSql(QStringLiteral("pesquisa"), sql, QStringLiteral("open"), {group});
        const TQuery &rows = *Logon()->Pesquisa;
        // The free-text button counts toward kMaxButtons, and the ids go on from 2.
        for (int i = 0; i < rows.RecordCount() && s.complements.size() < kMaxButtons; ++i) {
            ComplementRow row;
            row.codigo = fb::Row(rows.Data(), i).text(QStringLiteral("NOME"));
            row.botao = prefix + QString::number(s.complements.size() + 1);
            row.Valor = fb::Row(rows.Data(), i).money(QStringLiteral("VALOR"));
            row.caption = row.codigo;
            // Only a value above zero is added to the caption, as "R$" and two decimals on a
            // second line.
            if (withValue && row.Valor > Money())
                row.caption += QLatin1Char('\n') + QStringLiteral("R$") +
                               FormatFloat(QStringLiteral("0.00"), row.Valor.toDouble());
            // Nome keeps the first 18 characters of the name; without fillAll, Nome and Cod keep
            // ComplementRow's defaults.
            if (fillAll) {
                row.Nome = row.codigo.left(18);
                row.Cod = fb::Row(rows.Data(), i).integer(QStringLiteral("CODIGO"));
            }
            add(row);
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

QVector<QToolButton *> TouchGrids::ProductButtons(Page page) const {
    const PageState &s = state_[int(page)];
    // Only the visible start of the pool; the hidden slots after it are left out.
    return s.productPool.mid(0, s.productsShown);
}

QVector<QToolButton *> TouchGrids::ComplementButtons(Page page) const {
    const PageState &s = state_[int(page)];
    return s.complementPool.mid(0, s.complementsShown);
}

void TouchGrids::ProductClicked(Page page, int index) {
    PageState &s = state_[int(page)];
    // Ignores a slot beyond the current fill, and one whose id no longer matches its row.
    if (index >= s.productsShown || index >= s.products.size())
        return;
    const ProductRow row = s.products[index];
    if (s.productPool[index]->objectName() != row.botao)
        return;
    // The code field gets the code before the hook runs.
    s.controls.code->setText(row.codigo);
    if (hooks.productChosen)
        hooks.productChosen(page, row);
}

void TouchGrids::ComplementClicked(Page page, int index) {
    PageState &s = state_[int(page)];
    if (index >= s.complementsShown || index >= s.complements.size())
        return;
    const ComplementRow row = s.complements[index];
    if (s.complementPool[index]->objectName() != row.botao)
        return;
    if (hooks.complementChosen)
        hooks.complementChosen(page, row);
}

QString TouchGrids::StepQuantity(const QString &quantity, int delta) {
    double value = 0;
    // A quantity that is not a number starts again at 1. Otherwise the step is shown with no
    // decimals, and nothing keeps it above zero: 1 with -1 gives 0.
    if (!TryStrToFloat(quantity, &value))
        return QStringLiteral("1");
    return FormatFloat(QStringLiteral("0"), value + delta);
}

} // namespace orders

// ---- the order screen ------------------------------------------------------------

namespace orders {

namespace {

// The layout that holds the widget, searched from the top layout down.
QBoxLayout *LayoutHolding(QLayout *layout, QWidget *widget) {
    // Searches depth first. It returns null when the widget is in no layout, or when the layout
    // holding it is not a box layout.
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *inner = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

QToolButton *SmallButton(QWidget *parent, const char *name, const char *icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    return b;
}

} // namespace

TouchGrids *TouchGridsOf(const TFormBalcao *form) {
    // Only a direct child of the form counts; a null form gives null.
    return form ? form->findChild<TouchGrids *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TouchGrids *AttachTouchGrids(TFormBalcao *form) {
    // A second call returns the grids already attached, so the buttons below are added once only.
    if (TouchGrids *existing = TouchGridsOf(form))
        return existing;
    TouchGrids::GridPage tab{form->ScrollBox6, form->ScrollBox5, form->Edit15, form->Edit3, {}, {}};
    TouchGrids::GridPage counter{form->ScrollBox10, form->ScrollBox9, form->Edit43, form->Edit16, {}, {}};
    // The widths are asked for at each fill, so the grids follow the form's current sizes; both
    // pages read TouchGridWidth for complements.
    tab.productWidth = [form] { return form->GroupGridWidth(true); };
    counter.productWidth = [form] { return form->GroupGridWidth(false); };
    tab.complementWidth = counter.complementWidth = [form] { return form->TouchGridWidth; };
    auto *grids = new TouchGrids(tab, counter, form);
    grids->setObjectName(QStringLiteral("TouchGridsControl"));
    QFont font = form->botoes->font();
    font.setFamily(QStringLiteral("Arial"));
    font.setPointSize(7);
    grids->buttonFont = font;
    // Complement buttons keep the width botoes has at this moment.
    grids->complementWidth = form->botoes->width();
    // The theme's package icon, or BtProduto's icon where the theme has none.
    grids->kitPicture = QIcon::fromTheme(QStringLiteral("package-x-generic"), form->BtProduto->icon());

    // A touched product is typed into the page's code field: the look-up,
    // the product's options and its sizes are those of a typed code.
    grids->hooks.productChosen = [form](TouchGrids::Page page, const TouchGrids::ProductRow &row) {
        if (page == TouchGrids::Page::Tab) {
            // On the tab page the code is then read as Enter in Edit3 reads it, through
            // TabItemEntry when the form has one.
            form->Focus()->Type(form->Edit3, row.codigo, [form] {
                if (TabItemEntry *entry = TabItemEntry::Of(form))
                    entry->Edit3KeyPress();
            });
        } else {
            form->Focus()->Type(form->Edit16, row.codigo, [form] {
                // A new counter product starts its complements afresh: Edit28 is emptied, the
                // Label78 total goes back to 0,00, and focus moves to Edit28, which mensAcomp2
                // appends to.
                form->Edit28->clear();
                form->Label78->setText(QStringLiteral("0,00"));
                form->Edit28->setFocus(Qt::OtherFocusReason);
            });
        }
    };
    grids->hooks.complementChosen = [form](TouchGrids::Page page, const TouchGrids::ComplementRow &row) {
        if (page == TouchGrids::Page::Tab)
            mensAcomp(form, row);
        else
            mensAcomp2(form, row);
    };

    // The search buttons beside the search fields.
    const struct {
        QLineEdit *field;
        const char *name;
        void (*click)(TFormBalcao *);
    } searches[] = {{form->Edit15, "SpeedButton26", &SpeedButton26Click},
                    {form->Edit43, "SpeedButton27", &SpeedButton27Click}};
    for (const auto &s : searches) {
        QToolButton *b = SmallButton(s.field->parentWidget(), s.name, "edit-find");
        // Square and as high as the field. It is put just after the field when the field's box
        // layout is found; otherwise it is only a child of the field's parent.
        b->setFixedSize(s.field->height(), s.field->height());
        b->setToolTip(QStringLiteral("Pesquisar"));
        if (QBoxLayout *row = LayoutHolding(s.field->parentWidget()->layout(), s.field))
            row->insertWidget(row->indexOf(s.field) + 1, b);
        auto click = s.click;
        // Bound through the function pointer, so each button runs the search of its own page.
        QObject::connect(b, &QToolButton::clicked, form, [form, click] { click(form); });
        // Enter in the search field presses its search button, and nothing else.
        OnEnter(s.field, [b] { b->click(); });
    }

    // Plus and minus under the quantity field.
    const QRect quantity = form->Edit4->geometry();
    QToolButton *plus = SmallButton(form->Edit4->parentWidget(), "SpeedButton15", "list-add");
    QToolButton *minus = SmallButton(form->Edit4->parentWidget(), "SpeedButton16", "list-remove");
    const int half = quantity.width() / 2;
    // Plus takes the left half and minus the rest, both 18 high just below the field: a field 75
    // wide gives 37 and 38.
    plus->setGeometry(quantity.left(), quantity.bottom() + 1, half, 18);
    minus->setGeometry(quantity.left() + half, quantity.bottom() + 1, quantity.width() - half, 18);
    plus->setIconSize(QSize(14, 14));
    minus->setIconSize(QSize(14, 14));
    // Raised so the buttons draw over any sibling already placed there.
    plus->raise();
    minus->raise();
    QObject::connect(plus, &QToolButton::clicked, form, [form] { SpeedButton15Click(form); });
    QObject::connect(minus, &QToolButton::clicked, form, [form] { SpeedButton16Click(form); });
    return grids;
}

void mensGrupo(TFormBalcao *form, const QString &groupCode) {
    // An exception from the queries reaches msg::Guarded only after TouchGroup has hidden the
    // leftover buttons.
    if (TouchGrids *grids = TouchGridsOf(form))
        msg::Guarded(form, [&] { grids->TouchGroup(TouchGrids::Page::Tab, groupCode); });
}

void mensGrupo2(TFormBalcao *form, const QString &groupCode) {
    if (TouchGrids *grids = TouchGridsOf(form))
        msg::Guarded(form, [&] { grids->TouchGroup(TouchGrids::Page::Counter, groupCode); });
}

void SpeedButton26Click(TFormBalcao *form) {
    if (TouchGrids *grids = TouchGridsOf(form))
        msg::Guarded(form, [&] { grids->Search(TouchGrids::Page::Tab); });
}

void SpeedButton27Click(TFormBalcao *form) {
    if (TouchGrids *grids = TouchGridsOf(form))
        msg::Guarded(form, [&] { grids->Search(TouchGrids::Page::Counter); });
}

void mensAcomp(TFormBalcao *form, const TouchGrids::ComplementRow &row) {
    Complements list(form->Acompanha);
    // The free-text button asks for a text and a value in TFormEscrever.
    if (row.codigo == QLatin1String(TouchGrids::kFreeText)) {
        TFormEscrever w(form);
        w.exec();
        // A value that is not a number adds nothing ("Confirmar" writes it as 0).
        const std::optional<Money> value = w.Value();
        if (!value)
            return;
        list.AddChosen(w.Edit1->text(), *value, 0);
    } else {
        // The complement's name: a caption may carry its value on a second line.
        list.AddChosen(row.codigo, row.Valor, row.Cod);
    }
    // A TabItemEntry handles the printer; without one, printer 0 becomes 1 here.
    if (TabItemEntry *entry = TabItemEntry::Of(form))
        entry->ComplementButtonPressed();
    else if (form->Edit6->text() == QLatin1String("0"))
        form->Edit6->setText(QStringLiteral("1"));
}

void mensAcomp2(TFormBalcao *form, const TouchGrids::ComplementRow &row) {
    QString text = row.codigo;
    std::optional<Money> value = row.Valor;
    // Unlike mensAcomp, the counter page appends the dialog's text even when its value is not a
    // number.
    if (row.codigo == QLatin1String(TouchGrids::kFreeText)) {
        TFormEscrever w(form);
        w.exec();
        text = w.Edit1->text();
        value = w.Value();
    }
    const QString current = form->Edit28->text().trimmed();
    // Texts pile up joined by "/": "Queijo" then "Bacon" gives "Queijo/Bacon".
    form->Edit28->setText(current.isEmpty() ? text : current + QLatin1Char('/') + text);
    // A total or a value that is not a number leaves the total as it was.
    double total = 0;
    if (TryStrToFloat(form->Label78->text(), &total) && value)
        form->Label78->setText(FormatFloat(QStringLiteral("0.00"), (Money::fromDouble(total) + *value).toDouble()));
}

void SpeedButton15Click(TFormBalcao *form) {
    // Plus and minus step the quantity by one through StepQuantity.
    form->Edit4->setText(TouchGrids::StepQuantity(form->Edit4->text(), 1));
}

void SpeedButton16Click(TFormBalcao *form) {
    form->Edit4->setText(TouchGrids::StepQuantity(form->Edit4->text(), -1));
}

} // namespace orders
