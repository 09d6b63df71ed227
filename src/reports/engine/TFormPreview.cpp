/*
 * Shows a report in a modal window while a Build worker lays it out. A 40 ms timer polls the
 * build: it shows the first page as soon as that page exists, copies later snapshots about twice a
 * second, and takes the whole layout once the build is done. Navigation and zoom redraw a single
 * PageView inside a scroll area. Printing and saving go through layout(), which waits for the
 * complete layout, so page numbers are final. PrintNow() skips the window and prints on the
 * default printer.
 */
#include "reports/engine/TFormPreview.h"

#include "shell/Messages.h"
#include "shell/Notice.h"
#include "platform/QtPortuguese.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace report {

// One page drawn at the preview's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) {}
    // Sizes the widget to the paper at pixelsPerMm and repaints. Letter at 96 dpi and zoom 1 is
    // 3.78 px/mm, so 816 x 1056 pixels. A null layout, or one without a paper size, falls back to
    // Letter. The layout is held only by pointer.
    void show(const Layout *layout, int page, double pixelsPerMm) {
        layout_ = layout;
        page_ = page;
        ppm_ = pixelsPerMm;
        const QSizeF mm = layout_ && !layout_->paperMm.isEmpty() ? layout_->paperMm : PaperSizeMm(Paper::Letter);
        setFixedSize(qRound(mm.width() * ppm_), qRound(mm.height() * ppm_));
        update();
    }

protected:
    // White goes down first, so a page not yet laid out shows as blank paper; only pages the
    // layout holds are painted.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (layout_ && page_ < layout_->pageCount())
            PaintPage(p, *layout_, page_, QRectF(rect()));
    }

private:
    const Layout *layout_ = nullptr;
    int page_ = 0;
    double ppm_ = 1;
};

namespace {

// The buttons never take keyboard focus. A null icon gives a text-only button; otherwise the icon
// is looked up in the theme.
QPushButton *Button(const QString &caption, const char *icon, QWidget *parent) {
    auto *b = icon ? new QPushButton(QIcon::fromTheme(QLatin1String(icon)), caption, parent)
                   : new QPushButton(caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TFormPreview::TFormPreview(Definition definition, Rows rows, PreviewOptions options, QWidget *parent)
    : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Visualizar Relatório - ") + definition.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The empty layout already carries the paper size, so applyZoom can fit the page before the
    // first snapshot arrives.
    layout_.title = definition.title;
    layout_.paper = definition.paper;
    layout_.paperMm = PaperSizeMm(definition.paper);

    BtnPrimeira = Button(QStringLiteral("Primeira"), nullptr, this);
    BtnAnterior = Button(QStringLiteral("Anterior"), nullptr, this);
    BtnProxima = Button(QStringLiteral("Próxima"), nullptr, this);
    BtnUltima = Button(QStringLiteral("Última"), nullptr, this);
    BtnMais = Button(QStringLiteral("Aumentar"), nullptr, this);
    BtnMenos = Button(QStringLiteral("Diminuir"), nullptr, this);
    BtnImprimir = Button(QStringLiteral("Imprimir"), "document-print", this);
    BtnSalvar = Button(QStringLiteral("Salvar"), "document-save-as", this);
    BtnFechar = Button(QStringLiteral("Fechar"), "window-close", this);
    LabelPagina = new QLabel(this);
    LabelPagina->setMinimumWidth(120);
    LabelPagina->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setMaximumWidth(160);

    auto *bar = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(BtnPrimeira), static_cast<QWidget *>(BtnAnterior),
                       static_cast<QWidget *>(LabelPagina), static_cast<QWidget *>(BtnProxima),
                       static_cast<QWidget *>(BtnUltima), static_cast<QWidget *>(BtnMenos),
                       static_cast<QWidget *>(BtnMais), static_cast<QWidget *>(BtnImprimir),
                       static_cast<QWidget *>(BtnSalvar), static_cast<QWidget *>(ProgressBar1)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(BtnFechar);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);

    auto *v = new QVBoxLayout(this);
    v->addLayout(bar);
    v->addWidget(scroll_, 1);

    connect(BtnPrimeira, &QPushButton::clicked, this, [this] { GoToPage(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { GoToPage(page_ - 1); });
    connect(BtnProxima, &QPushButton::clicked, this, [this] { GoToPage(page_ + 1); });
    // Before any page exists this asks for page -1, which GoToPage ignores because the layout is
    // empty.
    connect(BtnUltima, &QPushButton::clicked, this, [this] { GoToPage(layout_.pageCount() - 1); });
    connect(BtnMais, &QPushButton::clicked, this, &TFormPreview::ZoomIn);
    connect(BtnMenos, &QPushButton::clicked, this, &TFormPreview::ZoomOut);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFormPreview::Imprimir);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFormPreview::Salvar);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
    const auto key = [this](QKeySequence k, auto slot) { connect(new QShortcut(k, this), &QShortcut::activated, this, slot); };
    key(QKeySequence(Qt::Key_PageDown), [this] { GoToPage(page_ + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { GoToPage(page_ - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { GoToPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { GoToPage(layout_.pageCount() - 1); });
    key(QKeySequence(Qt::Key_Plus), [this] { ZoomIn(); });
    key(QKeySequence(Qt::Key_Minus), [this] { ZoomOut(); });

    // The rows are laid out in a worker thread; the window follows it with a
    // timer and shows the first page as soon as it exists.
    build_ = std::make_unique<Build>(std::move(definition), std::move(rows));
    // The window checks the worker every 40 ms; poll() decides how often pages are actually
    // copied.
    timer_ = new QTimer(this);
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, &TFormPreview::poll);
    build_->start();
    timer_->start();
    applyZoom();
    updateCaptions();
}

TFormPreview::~TFormPreview() = default;

// Runs on each tick until complete_ is set. Once the build is done it takes the whole layout;
// otherwise it takes a snapshot only when the worker has pages the window lacks. When nothing is
// new it returns before redrawing.
void TFormPreview::poll() {
    if (complete_)
        return;
    ProgressBar1->setValue(build_->progress());
    if (build_->done()) {
        layout_ = build_->wait();
        complete_ = true;
        timer_->stop();
        ProgressBar1->hide();
    } else if (build_->pagesReady() > layout_.pageCount() && (layout_.pageCount() == 0 || ++sinceSnapshot_ >= 12)) {
        // The pages laid out so far: the first at once, then about twice a
        // second, so copying them never slows the window on a long report.
        sinceSnapshot_ = 0;
        layout_ = build_->snapshot();
    } else {
        return;
    }
    // A new layout can hold a different page count, so the current page is clamped; on an empty
    // layout it stays 0.
    page_ = std::clamp(page_, 0, std::max(0, layout_.pageCount() - 1));
    applyZoom();
    updateCaptions();
}

// Blocks the UI thread until the worker finishes, then stops the timer just as poll() does. Later
// calls return the stored layout at once.
const Layout &TFormPreview::layout() {
    if (!complete_) {
        layout_ = build_->wait();
        complete_ = true;
        timer_->stop();
        ProgressBar1->hide();
        applyZoom();
        updateCaptions();
    }
    return layout_;
}

// Indexes out of range clamp to the first or last page, so PageDown on the last page just redraws
// it. Each move scrolls back to the top of the page.
void TFormPreview::GoToPage(int index) {
    if (layout_.pageCount() == 0)
        return;
    page_ = std::clamp(index, 0, layout_.pageCount() - 1);
    view_->show(&layout_, page_, zoom_ * logicalDpiX() / 25.4);
    scroll_->verticalScrollBar()->setValue(0);
    updateCaptions();
}

// Each step multiplies the zoom by 1.25 (1.0, 1.25, 1.5625 ...) up to 4. Setting userZoomed_ stops
// applyZoom from refitting the page on later resizes.
void TFormPreview::ZoomIn() {
    userZoomed_ = true;
    zoom_ = std::min(4.0, zoom_ * 1.25);
    applyZoom();
}

void TFormPreview::ZoomOut() {
    userZoomed_ = true;
    zoom_ = std::max(0.2, zoom_ / 1.25);
    applyZoom();
}

// Until the user zooms, the zoom follows options_.zoom: the viewport less 16 px, divided by the
// paper's size in pixels. At 96 dpi a 1200 px wide viewport fits Letter at (1200 - 16) / 816 =
// 1.45. The result is kept within the buttons' bounds of 0.2 to 4.
void TFormPreview::applyZoom() {
    const double dpmm = logicalDpiX() / 25.4;
    if (!userZoomed_) {
        const QSize vp = scroll_->viewport()->size();
        const double fitW = (vp.width() - 16) / (layout_.paperMm.width() * dpmm);
        const double fitH = (vp.height() - 16) / (layout_.paperMm.height() * dpmm);
        switch (options_.zoom) {
        case Zoom::FitWidth:
            zoom_ = fitW;
            break;
        case Zoom::WholePage:
            zoom_ = std::min(fitW, fitH);
            break;
        case Zoom::Full100:
            zoom_ = 1.0;
            break;
        }
        zoom_ = std::clamp(zoom_, 0.2, 4.0);
    }
    view_->show(&layout_, page_, zoom_ * dpmm);
}

// While the build runs the page count can still grow, so the label ends in "..."; before the first
// page exists it asks the user to wait. Print and save stay disabled until complete_ is set.
void TFormPreview::updateCaptions() {
    const int count = layout_.pageCount();
    LabelPagina->setText(count == 0 ? QStringLiteral("Aguarde...")
                                    : QStringLiteral("Página %1 de %2%3")
                                          .arg(page_ + 1)
                                          .arg(count)
                                          .arg(complete_ ? QString() : QStringLiteral("...")));
    BtnPrimeira->setEnabled(page_ > 0);
    BtnAnterior->setEnabled(page_ > 0);
    BtnProxima->setEnabled(page_ + 1 < count);
    BtnUltima->setEnabled(page_ + 1 < count);
    BtnImprimir->setEnabled(complete_);
    BtnSalvar->setEnabled(complete_);
}

// A resize changes the viewport, so the fit zoom is worked out again.
void TFormPreview::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    applyZoom();
}

// The viewport has its final size only once the window is shown.
void TFormPreview::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    applyZoom();
}

// layout() may block until the worker finishes; cancelling the print dialog prints nothing.
void TFormPreview::Imprimir() {
    const Layout &l = layout();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(l.title);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("DialogoImpressao"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!PrintLayout(l, printer, &error))
        msg::Error(error);
    else
        msg::Note(QStringLiteral("Relatório enviado para a impressora."), this);
}

// Saves the complete layout and tells the user the outcome; returns whether the file was written.
bool TFormPreview::saveAs(Format format, const QString &path) {
    const QString error = Save(layout(), format, path);
    if (error.isEmpty()) {
        msg::Note(QStringLiteral("Relatório salvo em ") + QDir::toNativeSeparators(path), this);
        return true;
    }
    msg::Error(error);
    return false;
}

void TFormPreview::Salvar() {
    // PDF comes first, so it is the filter and suffix the dialog starts with.
    const Format formats[] = {Format::Pdf, Format::Xlsx, Format::Rtf, Format::Text};
    QStringList filters;
    for (Format f : formats)
        filters << FormatFilter(f);
    QFileDialog dialog(this, QStringLiteral("Salvar relatório"));
    dialog.setObjectName(QStringLiteral("DialogoSalvar"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDirectory(UserDocumentsFolder());
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    dialog.setDefaultSuffix(FormatSuffix(Format::Pdf));
    // Changing the filter changes the suffix added to a file name typed without one.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        for (Format f : formats)
            if (filter == FormatFilter(f))
                dialog.setDefaultSuffix(FormatSuffix(f));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The format follows the selected filter, and is PDF when no filter matches.
    Format chosen = Format::Pdf;
    for (Format f : formats)
        if (dialog.selectedNameFilter() == FormatFilter(f))
            chosen = f;
    saveAs(chosen, dialog.selectedFiles().first());
}

// Modal: returns only when the window closes, and then the window's Build is destroyed, which
// cancels and joins the worker.
void TFormPreview::Preview(QWidget *parent, Definition definition, Rows rows, PreviewOptions options) {
    TFormPreview form(std::move(definition), std::move(rows), options, parent);
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    form.exec();
}

void TFormPreview::PrintNow(QWidget *parent, Definition definition, Rows rows) {
    Q_UNUSED(parent);
    // The whole layout is built before anything prints, with no progress shown.
    Build build(std::move(definition), std::move(rows));
    const Layout layout = build.wait();
    // The workstation's default printer, without asking.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layout.title);
    // A native printer with no name means the workstation has no printer set up.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        msg::Error(QStringLiteral("Nenhuma impressora instalada: configure uma impressora para imprimir o relatório."));
        return;
    }
    QString error;
    if (!PrintLayout(layout, printer, &error))
        msg::Error(error);
}

} // namespace report
