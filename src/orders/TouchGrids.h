#pragma once
// The touch grids of the two item-entry pages (the tab page and the counter
// page): the products and composite products of a touched group, the
// products of a name search, the complement buttons of the group with
// "ESCREVER" for a free text first, and the plus and minus buttons of the tab
// page's quantity field. The group buttons themselves are built by the order
// screen; their click comes here with the group code.
//
// Each page keeps its own tables of product and complement buttons, rebuilt
// together with its buttons, and a click finds its row by the button itself
// (its place in the grid, checked against its name). A button of one page
// therefore never hands on a code or complement of the other page, nor one
// left over from an earlier grid: a click that finds no row does nothing.
//
// Buttons are kept and reused from one grid to the next (the extra ones are
// hidden and lose their names), and the pictures read from the pictures
// folder are kept by file name, size and time, so showing a group again
// reads the database and nothing from disk.
//
//     orders::TouchGrids::GridPage tab{ScrollBox6, ScrollBox5, Edit15, Edit3};
//     auto *grids = new orders::TouchGrids(tab, counter, form);
//     grids->hooks.productChosen = [](Page page, const QString &code) { ... };
//     grids->TouchGroup(orders::TouchGrids::Page::Tab, "7");
#include "platform/Money.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <functional>

class QLineEdit;
class QScrollArea;
class QToolButton;

namespace orders {

class TouchGrids : public QObject {
    Q_OBJECT
public:
    enum class Page { Tab = 0, Counter = 1 };

    // The controls of one page's grids.
    struct GridPage {
        QScrollArea *products = nullptr;     // ScrollBox6 / ScrollBox10
        QScrollArea *complements = nullptr;  // ScrollBox5 / ScrollBox9
        QLineEdit *search = nullptr;         // Edit15 / Edit43
        QLineEdit *code = nullptr;           // Edit3 / Edit16
        // Width the product grid fills; the scroll box's own width when empty.
        std::function<int()> productWidth;
        // Screen width less 724, for the columns of the complement grid; the
        // product grid's width when empty.
        std::function<int()> complementWidth;
    };

    // One product button: "codigo" is the product code, or "*" and the code
    // of a composite product; "botao" the button's name.
    struct ProductRow {
        QString codigo, botao, caption;
    };
    // One complement button ("ESCREVER" first): "codigo" the complement's
    // name, "botao" the button's name; Cod and Nome are filled only where the
    // page fills them (0 and empty otherwise).
    struct ComplementRow {
        QString codigo, botao, caption, Nome;
        int Cod = 0;
        Money Valor;
    };

    // What a click hands on. Empty hooks do nothing.
    struct Hooks {
        // A product button was touched: its code is already in the page's
        // code field. A window types it there through its focus flow
        // (FocusFlow::Type), so that the code goes the road of a typed one:
        // the field's own handling looks the product up, loads its options
        // and offers its sizes.
        std::function<void(Page, const ProductRow &)> productChosen;
        // A complement button was touched (the free-text one included).
        std::function<void(Page, const ComplementRow &)> complementChosen;
    };

    static constexpr int kMaxButtons = 200;
    static constexpr int kCell = 75;
    static constexpr int kComplementHeight = 30;
    static constexpr int kComplementRow = 31;
    static constexpr const char *kFreeText = "ESCREVER";

    TouchGrids(const GridPage &tab, const GridPage &counter, QObject *parent = nullptr);
    ~TouchGrids() override;

    Hooks hooks;
    // Font and width of the template button (botoes) for new buttons.
    QFont buttonFont;
    int complementWidth = 74;
    // Picture of every composite-product button (Kits).
    QIcon kitPicture;

    // Touch of a group button (mensGrupo / mensGrupo2): the product and the
    // complement grid of that group. Database errors reach the caller.
    void TouchGroup(Page page, const QString &groupCode);
    // The search button (SpeedButton26Click / SpeedButton27Click).
    void Search(Page page);
    // The plus and minus buttons under the tab page's quantity field
    // (SpeedButton15Click / SpeedButton16Click): the field's value plus or
    // minus one, rounded to a whole number; "1" when it is not a number.
    static QString StepQuantity(const QString &quantity, int delta);

    // The rows of the grids a page built last, in button order.
    const QVector<ProductRow> &Products(Page page) const { return state_[int(page)].products; }
    const QVector<ComplementRow> &Complements(Page page) const { return state_[int(page)].complements; }
    // The buttons now showing in a page's product or complement grid.
    QVector<QToolButton *> ProductButtons(Page page) const;
    QVector<QToolButton *> ComplementButtons(Page page) const;
    // Pictures read from disk so far (each file once while it is unchanged).
    int PicturesRead() const { return picturesRead_; }

    // The picture of a product by its code: six digits when the code is a
    // number (123 -> 000123.jpg), else the code as stored; `asStored` keeps
    // the code as it is in any case.
    static QString ProductPicture(const QString &code, bool asStored = false);
    static QString GroupPicture(const QString &groupCode);

private:
    struct PageState {
        GridPage controls;
        QVector<ProductRow> products;
        QVector<ComplementRow> complements;
        QVector<QToolButton *> productPool, complementPool;
        // The grids, gone when the window that holds them went first.
        QPointer<QScrollArea> productBox, complementBox;
        int productsShown = 0, complementsShown = 0;
    };
    struct CachedPicture {
        QDateTime modified;
        qint64 size = -1;
        QIcon icon;
    };
    struct Placer;

    void BeginProducts(Page page);
    void AddProduct(Page page, Placer &placer, const ProductRow &row, const QIcon &picture);
    void EndProducts(Page page, const Placer &placer);
    // Rebuilds the complement grid from the shared query "pesquisa" opened on
    // the group's complements; `fillAll` fills Cod and Nome, `withValue`
    // shows the value under the name.
    void BuildComplements(Page page, const QString &sql, const QString &group, bool fillAll, bool withValue);
    QToolButton *PoolButton(Page page, bool complement, int index);
    void ProductClicked(Page page, int index);
    void ComplementClicked(Page page, int index);
    QIcon Picture(const QString &fileName);
    int ProductColumns(Page page) const;
    int ComplementColumns(Page page) const;

    PageState state_[2];
    QHash<QString, CachedPicture> pictures_;
    int picturesRead_ = 0;
};

} // namespace orders

class TFormBalcao;

namespace orders {

// The order screen's touch grids, made once with the window: the grids of
// both pages, the search buttons SpeedButton26 (beside Edit15) and
// SpeedButton27 (beside Edit43), Enter in either search field pressing its
// button, and the plus and minus buttons SpeedButton15 and SpeedButton16
// under Edit4. A product touch types the code into the page's code field and
// leaves it as Enter does (the counter page first empties its complement
// text and total), so the page's code handling reads it as a typed code; a
// complement touch goes to hooks.complementChosen, which the complement list
// of the screen sets.
TouchGrids *AttachTouchGrids(TFormBalcao *form);
// The window's touch grids (null before AttachTouchGrids).
TouchGrids *TouchGridsOf(const TFormBalcao *form);
// The handlers of the screen, by their names: each shows a database error
// as the screen shows them and leaves the grid as far as it was built.
void mensGrupo(TFormBalcao *form, const QString &groupCode);
void mensGrupo2(TFormBalcao *form, const QString &groupCode);
void SpeedButton26Click(TFormBalcao *form);
void SpeedButton27Click(TFormBalcao *form);
// A complement button of the tab page: "ESCREVER" asks for a text and its
// value (TFormEscrever), any other adds its complement, chosen, to the
// item's pending list; a printer number "0" becomes "1" and the total is
// shown again.
void mensAcomp(TFormBalcao *form, const TouchGrids::ComplementRow &row);
// A complement button of the counter page: the caption (or, for
// "ESCREVER", the text typed) joins the counter's complement text after a
// "/", and its value the counter's complement total.
void mensAcomp2(TFormBalcao *form, const TouchGrids::ComplementRow &row);
void SpeedButton15Click(TFormBalcao *form);
void SpeedButton16Click(TFormBalcao *form);

} // namespace orders
