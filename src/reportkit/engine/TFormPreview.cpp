/*
 * A modal dialog that shows a report while a Build lays it out on a worker thread, then prints or
 * saves the finished layout on a second worker held in a Job. A QTimer firing every 30 ms calls
 * poll, which finishes a job once its done flag is set and passes queued layout percentages from
 * LayoutFigures to the caller's callback. It also advances the progress bar and takes the page
 * count, which drives navigation and captions. PageView paints the current page straight from the
 * Build at the zoom applyZoom sets. Print and save first wait, through layout(), for the build to
 * end, and start only while no Job exists.
 */
#include "reportkit/engine/TFormPreview.h"

#include "shell/FormKit.h"
#include "shell/Messages.h"
#include "platform/QtPortuguese.h"

#include <QFileDialog>
#include <QFileInfo>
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

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace report {

// One page drawn at the preview's zoom, straight from the build's pages.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) {}
    // Sizes the widget to the paper at pixelsPerMm, falling back to Letter for an empty paper
    // size: at 3,78 px/mm an A4 page of 210 × 297 mm gives 794 × 1123 px.
    void show(const Build *build, int page, double pixelsPerMm, QSizeF paperMm) {
        build_ = build;
        page_ = page;
        ppm_ = pixelsPerMm;
        const QSizeF mm = paperMm.isEmpty() ? PaperSizeMm(Paper::Letter) : paperMm;
        setFixedSize(qRound(mm.width() * ppm_), qRound(mm.height() * ppm_));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // The page stays blank white until show has been given a build.
        p.fillRect(rect(), Qt::white);
        if (!build_)
            return;
        const QRectF target(rect());
        // Once the build is done, the finished layout is painted with its final page count; while
        // it runs, the layout is reached through withLayout and PaintPage gets -1 as the count.
        if (build_->done()) {
            const Layout &l = build_->finished();
            PaintPage(p, l, page_, target, l.pageCount());
        } else {
            build_->withLayout([&](const Layout &l) { PaintPage(p, l, page_, target, -1); });
        }
    }

private:
    const Build *build_ = nullptr;
    int page_ = 0;
    double ppm_ = 1;
};

// A print or a save running beside the window.
struct TFormPreview::Job {
    std::thread worker;
    // Set by the worker as its last step; poll reads it to call finishJob.
    std::atomic_bool done{false};
    // Passed to PrintLayout by printOn; save jobs never read it.
    std::atomic_bool cancel{false};
    // Page progress, written by the worker's callback and read by poll; steps stays 0 until the
    // first report, which keeps the bar busy.
    std::atomic_int step{0}, steps{0};
    QString error;                            // written by the worker before done
    QString success;                          // the line shown when it went well
    // Held here so the printer outlives the worker that prints on it.
    std::unique_ptr<QPrinter> printer;
    // Sets cancel and then joins, so destroying a Job blocks until its worker returns; members,
    // the printer included, are destroyed only after that.
    ~Job() {
        cancel = true;
        if (worker.joinable())
            worker.join();
    }
};

// The layout's per cents as the worker reaches them, until the window's
// thread delivers them.
struct TFormPreview::LayoutFigures {
    // Guards pending and last, as add may be called from the build's worker while take runs on the
    // window's thread.
    std::mutex mutex;
    std::vector<int> pending;
    int last = -1;
    // Drops a repeat of the last figure: 5, 5, 6 are queued as 5, 6.
    void add(int percent) {
        std::lock_guard lock(mutex);
        if (percent == last)
            return;
        last = percent;
        pending.push_back(percent);
    }
    std::vector<int> take() {
        std::lock_guard lock(mutex);
        // Hands over everything queued and leaves the queue empty.
        return std::exchange(pending, {});
    }
};

namespace {

QPushButton *Button(const QString &caption, const char *icon, QWidget *parent) {
    auto *b = icon ? new QPushButton(QIcon::fromTheme(QLatin1String(icon)), caption, parent)
                   : new QPushButton(caption, parent);
    // Buttons never take keyboard focus, so a click leaves focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TFormPreview::TFormPreview(Definition definition, Rows rows, PreviewOptions options, QWidget *parent)
    : TFormPreview(std::move(definition), SourceOf(std::move(rows)), options, parent) {}

TFormPreview::TFormPreview(Definition definition, std::shared_ptr<const RowSource> rows, PreviewOptions options,
                           QWidget *parent)
    : QDialog(parent), options_(options) {
    setWindowTitle(QStringLiteral("Visualizar Relatório - ") + definition.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    OpensMaximised(this);
    title_ = definition.title;
    // empty_ is the layout returned when no built one is available; its paperMm also sizes the
    // page view and the fit zoom.
    empty_.title = definition.title;
    empty_.paper = definition.paper;
    empty_.paperMm = PaperSizeMm(definition.paper);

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
    LabelAviso = new QLabel(this);
    LabelAviso->setObjectName(QStringLiteral("LabelAviso"));
    // Takes what room is left; never widens the window.
    LabelAviso->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *bar = new QHBoxLayout;
    // The warning label gets stretch 1, so it takes the free room and the close button sits at the
    // far right.
    for (QWidget *w : {static_cast<QWidget *>(BtnPrimeira), static_cast<QWidget *>(BtnAnterior),
                       static_cast<QWidget *>(LabelPagina), static_cast<QWidget *>(BtnProxima),
                       static_cast<QWidget *>(BtnUltima), static_cast<QWidget *>(BtnMenos),
                       static_cast<QWidget *>(BtnMais), static_cast<QWidget *>(BtnImprimir),
                       static_cast<QWidget *>(BtnSalvar), static_cast<QWidget *>(ProgressBar1),
                       static_cast<QWidget *>(LabelAviso)})
        bar->addWidget(w, w == LabelAviso ? 1 : 0);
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
    connect(BtnUltima, &QPushButton::clicked, this, [this] { GoToPage(pages_ - 1); });
    connect(BtnMais, &QPushButton::clicked, this, &TFormPreview::ZoomIn);
    connect(BtnMenos, &QPushButton::clicked, this, &TFormPreview::ZoomOut);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFormPreview::Imprimir);
    connect(BtnSalvar, &QPushButton::clicked, this, &TFormPreview::Salvar);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
    const auto key = [this](QKeySequence k, auto slot) { connect(new QShortcut(k, this), &QShortcut::activated, this, slot); };
    key(QKeySequence(Qt::Key_PageDown), [this] { GoToPage(page_ + 1); });
    key(QKeySequence(Qt::Key_PageUp), [this] { GoToPage(page_ - 1); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { GoToPage(0); });
    key(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { GoToPage(pages_ - 1); });
    key(QKeySequence(Qt::Key_Plus), [this] { ZoomIn(); });
    key(QKeySequence(Qt::Key_Minus), [this] { ZoomOut(); });

    // The rows are laid out in a worker thread; the window follows it with a
    // timer that reads two counters and shows the first page as soon as it
    // exists.
    build_ = std::make_unique<Build>(std::move(definition), std::move(rows));
    // Only with a progress callback does the build report percentages; they go into the shared
    // figures, which the lambda keeps alive for as long as the build holds it.
    if (options_.progress) {
        figures_ = std::make_shared<LayoutFigures>();
        build_->onProgress([figures = figures_](int percent, int) { figures->add(percent); });
    }
    timer_ = new QTimer(this);
    timer_->setInterval(30);
    connect(timer_, &QTimer::timeout, this, &TFormPreview::poll);
    build_->start();
    // Until poll sees the first page, applyZoom shows a blank page and updateCaptions shows the
    // waiting caption.
    timer_->start();
    applyZoom();
    updateCaptions();
}

// The job goes first because print and save workers hold a reference to the layout that build_
// owns.
TFormPreview::~TFormPreview() {
    job_.reset();       // waits for a print or save under way
    build_.reset();     // stops and joins the build
    // Figures queued before the build stopped still reach the caller.
    deliverProgress();
}

void TFormPreview::deliverProgress() {
    if (!figures_)
        return;
    for (int percent : figures_->take())
        options_.progress(percent);
}

void TFormPreview::poll() {
    deliverProgress();
    // A finished job is joined and reported before its counters would be read.
    if (job_ && job_->done)
        finishJob();
    if (job_) {
        const int steps = job_->steps;
        // A zero range turns the bar into a busy indicator until the job reports a total.
        ProgressBar1->setRange(0, steps > 0 ? steps : 0);
        if (steps > 0)
            ProgressBar1->setValue(job_->step);
    }
    // Once the build is complete, the timer keeps running only to follow a job.
    if (complete_) {
        if (!job_)
            timer_->stop();
        return;
    }
    ProgressBar1->setValue(build_->progress());
    const int before = pages_;
    if (build_->done()) {
        complete_ = true;
        deliverProgress();  // the last figures came before done()
        error_ = build_->error();
        // On a failed build the dialog shows the error and closes itself with reject.
        if (!error_.isEmpty()) {
            timer_->stop();
            msg::Error(QStringLiteral("Não foi possível gerar o relatório \"%1\": %2").arg(title_, error_));
            reject();
            return;
        }
        pages_ = build_->finished().pageCount();
        if (!job_)
            timer_->stop();
        ProgressBar1->hide();
    } else {
        // While the build runs, pages_ counts the pages laid out so far, and navigation covers
        // only those.
        pages_ = build_->pagesReady();
    }
    // The first page to appear sizes the view through applyZoom.
    if (before == 0 && pages_ > 0)
        applyZoom();
    else if (complete_)
        view_->update();   // the page count is final: "de ..." becomes the count
    updateCaptions();
}

// Blocks the window's thread until the build ends, then polls once to take its final state. It
// returns empty_ when the build failed, so callers test pageCount for 0.
const Layout &TFormPreview::layout() {
    if (!complete_) {
        build_->wait();
        poll();
    }
    return build_->done() && error_.isEmpty() ? build_->finished() : empty_;
}

void TFormPreview::showPage() {
    // Pixels per millimetre from the zoom and the screen's logical DPI: at 96 dpi and zoom 1 that
    // is 3,78.
    view_->show(build_.get(), page_, zoom_ * logicalDpiX() / 25.4, empty_.paperMm);
}

void TFormPreview::GoToPage(int index) {
    if (pages_ == 0)
        return;
    // Clamps to the pages known so far; with none known, the call does nothing.
    page_ = std::clamp(index, 0, pages_ - 1);
    showPage();
    // Every page change shows the top of the page.
    scroll_->verticalScrollBar()->setValue(0);
    updateCaptions();
}

void TFormPreview::ZoomIn() {
    // After any manual zoom, resizing and showing no longer refit the page.
    userZoomed_ = true;
    // Each step multiplies by 1,25, capped at 4; ZoomOut divides and stops at 0,2.
    zoom_ = std::min(4.0, zoom_ * 1.25);
    applyZoom();
}

void TFormPreview::ZoomOut() {
    userZoomed_ = true;
    zoom_ = std::max(0.2, zoom_ / 1.25);
    applyZoom();
}

void TFormPreview::applyZoom() {
    const double dpmm = logicalDpiX() / 25.4;
    if (!userZoomed_) {
        const QSize vp = scroll_->viewport()->size();
        // 16 px are left free around the page. With a 1000 px wide viewport at 3,78 px/mm, a 210
        // mm page fits at (1000 − 16) / 794 ≈ 1,24.
        const double fitW = (vp.width() - 16) / (empty_.paperMm.width() * dpmm);
        const double fitH = (vp.height() - 16) / (empty_.paperMm.height() * dpmm);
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
        // Fit zooms are held to the same 0,2–4 range as manual ones.
        zoom_ = std::clamp(zoom_, 0.2, 4.0);
    }
    showPage();
}

void TFormPreview::updateCaptions() {
    // "Aguarde..." shows while no page exists; the total shows as "..." until the build completes.
    LabelPagina->setText(pages_ == 0 ? QStringLiteral("Aguarde...")
                                     : QStringLiteral("Página %1 de %2")
                                           .arg(page_ + 1)
                                           .arg(complete_ ? QString::number(pages_) : QStringLiteral("...")));
    BtnPrimeira->setEnabled(page_ > 0);
    BtnAnterior->setEnabled(page_ > 0);
    BtnProxima->setEnabled(page_ + 1 < pages_);
    BtnUltima->setEnabled(page_ + 1 < pages_);
    // Print and save need a finished, error-free build and no job under way.
    const bool ready = complete_ && error_.isEmpty() && !job_;
    BtnImprimir->setEnabled(ready);
    BtnSalvar->setEnabled(ready);
}

void TFormPreview::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    // Refits to the new viewport size unless the user has zoomed.
    applyZoom();
}

void TFormPreview::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Fits again when shown, using the viewport's size at that time.
    applyZoom();
}

void TFormPreview::startJob(std::function<QString(Job &)> work) {
    // One job at a time: every caller returns early while job_ exists.
    job_ = std::make_unique<Job>();
    LabelAviso->clear();
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    updateCaptions();
    Job *job = job_.get();
    // The worker gets the Job by raw pointer; job_ owns it, and its destructor joins before
    // freeing it. Exceptions become the error text. done is set last, so poll reads error only
    // after it is written.
    job->worker = std::thread([job, work = std::move(work)] {
        try {
            job->error = work(*job);
        } catch (const std::exception &e) {
            job->error = QString::fromUtf8(e.what());
        } catch (...) {
            job->error = QStringLiteral("erro interno");
        }
        job->done = true;
    });
    // Restarted because poll stops the timer once the build is complete and no job runs.
    timer_->start();
}

void TFormPreview::finishJob() {
    if (job_->worker.joinable())
        job_->worker.join();
    // Copied out before reset destroys the Job.
    const QString error = job_->error;
    const QString success = job_->success;
    job_.reset();
    ProgressBar1->hide();
    // Back to percentages for the bar's next use.
    ProgressBar1->setRange(0, 100);
    updateCaptions();
    // Success goes to the warning label; an error goes to a message box.
    if (error.isEmpty())
        LabelAviso->setText(success);
    else
        msg::Error(error);
}

void TFormPreview::waitForJob() {
    if (!job_)
        return;
    // Blocks the window's thread until the worker returns, then reports as poll would.
    if (job_->worker.joinable())
        job_->worker.join();
    finishJob();
}

void TFormPreview::Imprimir() {
    // Waits for the build; a failed or empty one leaves nothing to print.
    const Layout &l = layout();
    if (l.pageCount() == 0 || job_)
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(l.title);
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("DialogoImpressao"));
    // Lets the user choose a page range, the current page, collation and page size, or print to a
    // file; pages are offered from 1 to the count.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintToFile);
    dialog.setMinMax(1, l.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // printOn takes ownership of the printer.
    printOn(std::move(printer));
}

void TFormPreview::printOn(std::unique_ptr<QPrinter> printer) {
    const Layout &l = layout();
    if (l.pageCount() == 0 || job_ || !printer)
        return;
    // The print dialog's choices, with page_ given for the current-page option.
    const PrintRange range = RangeOf(*printer, page_);
    QPrinter *device = printer.get();
    // The worker holds l by reference; the layout belongs to build_, which the destructor frees
    // only after the job.
    startJob([&l, range, device](Job &job) {
        QString error;
        job.success = QStringLiteral("Relatório enviado para a impressão.");
        // Progress reaches poll through the job's atomics; job.cancel lets the Job's destructor
        // stop printing.
        PrintLayout(l, *device, &error, range,
                    [&job](int done, int total) {
                        job.steps = total;
                        job.step = done;
                    },
                    &job.cancel);
        return error;
    });
    // Moved in after the worker starts; the worker uses the same printer through device.
    job_->printer = std::move(printer);
}

void TFormPreview::saveBeside(Format format, const QString &typed) {
    const Layout &l = layout();
    if (l.pageCount() == 0 || job_)
        return;
    // A name that ends as one of the kinds is kept as typed and saved as that
    // kind; any other name gets the chosen kind's ending.
    QString path = typed;
    // "vendas.xlsx" with the PDF filter is saved as XLSX under that name, "vendas" becomes
    // "vendas.pdf", and "vendas.csv" becomes "vendas.csv.pdf".
    if (const auto named = FormatOfName(typed))
        format = *named;
    else
        path += QLatin1Char('.') + FormatSuffix(format);
    startJob([&l, format, path](Job &job) {
        job.success = QStringLiteral("Relatório salvo em %1.").arg(QFileInfo(path).fileName());
        // Only the PDF writer calls this callback, so other formats keep the bar busy until they
        // finish.
        return Save(l, format, path, [&job](int done, int total) {
            job.steps = total;
            job.step = done;
        });
    });
}

bool TFormPreview::saveAs(Format format, const QString &path) {
    // Saves on the calling thread, with no job and no progress, and reports a failure in a message
    // box.
    const QString error = Save(layout(), format, path);
    if (error.isEmpty())
        return true;
    msg::Error(error);
    return false;
}

void TFormPreview::Salvar() {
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The chosen format is the one whose filter text matches the selected filter; Pdf if none
    // does.
    Format chosen = Format::Pdf;
    for (Format f : formats)
        if (dialog.selectedNameFilter() == FormatFilter(f))
            chosen = f;
    // saveBeside decides the file ending from the typed name and the chosen format.
    saveBeside(chosen, dialog.selectedFiles().first());
}

void TFormPreview::Preview(QWidget *parent, Definition definition, Rows rows, PreviewOptions options) {
    PreviewSource(parent, std::move(definition), SourceOf(std::move(rows)), options);
}

void TFormPreview::PreviewSource(QWidget *parent, Definition definition, std::shared_ptr<const RowSource> rows,
                                 PreviewOptions options) {
    // exec blocks until the dialog closes; on return the form is destroyed, which waits for any
    // job and the build.
    TFormPreview form(std::move(definition), std::move(rows), options, parent);
    form.exec();
}

void TFormPreview::PrintNow(QWidget *parent, Definition definition, Rows rows) {
    PrintNowSource(parent, std::move(definition), SourceOf(std::move(rows)));
}

void TFormPreview::PrintNowSource(QWidget *parent, Definition definition, std::shared_ptr<const RowSource> rows,
                                  const std::function<void(int)> &progress) {
    Q_UNUSED(parent);
    // Laid out here, the caller's bar following it.
    Layout layout;
    QString error;
    try {
        // Laid out synchronously on the caller's thread; a null source is replaced by an empty
        // one.
        layout = PaginateSource(definition, rows ? *rows : *SourceOf(Rows()), progress);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("erro interno");
    }
    if (!error.isEmpty()) {
        msg::Error(QStringLiteral("Não foi possível gerar o relatório \"%1\": %2").arg(definition.title, error));
        return;
    }
    // The workstation's default printer, without asking.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(layout.title);
    // A native-format printer with no name means no printer is configured.
    if (printer.outputFormat() == QPrinter::NativeFormat && printer.printerName().isEmpty()) {
        msg::Error(QStringLiteral("Nenhuma impressora instalada: configure uma impressora para imprimir o relatório."));
        return;
    }
    // All pages, with no progress and no cancel flag.
    if (!PrintLayout(layout, printer, &error))
        msg::Error(error);
}

} // namespace report
