#pragma once
// The report preview: shown maximised, opens at fit-to-width (or 100 % or the
// whole page when the report asks), pages through the laid-out report
// (first/previous/next/last), zooms, prints through the print dialog (its
// page range and copies honoured) and saves as PDF (the default), text, RTF
// or xlsx. The layout is built in a worker thread: the first page shows as
// soon as it is laid out, the count reads "de ..." until the last page is
// known, and nothing is copied to show a page, so the window answers at
// once all along. Printing and saving run beside the window too, with the
// progress bar running and "Imprimir" and "Salvar" disabled meanwhile. A
// build that fails gives a message naming the report and closes the preview.
#include "reportkit/engine/Report.h"

#include <QDialog>
#include <functional>
#include <memory>

class QPrinter;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace report {

enum class Zoom { FitWidth, Full100, WholePage };

struct PreviewOptions {
    Zoom zoom = Zoom::FitWidth;
    // Follows the layout: called on the window's thread with its per cent
    // each time it changes, every figure once and in order, the last 100
    // (delivered as the preview runs, and at the latest when the layout is
    // asked for or the preview goes).
    std::function<void(int percent)> progress = {};
};

class PageView;

class TFormPreview : public QDialog {
    Q_OBJECT
public:
    TFormPreview(Definition definition, Rows rows, PreviewOptions options = {}, QWidget *parent = nullptr);
    TFormPreview(Definition definition, std::shared_ptr<const RowSource> rows, PreviewOptions options = {},
                 QWidget *parent = nullptr);
    ~TFormPreview() override;

    // Builds the report and shows the preview modally (maximised).
    static void Preview(QWidget *parent, Definition definition, Rows rows, PreviewOptions options = {});
    static void PreviewSource(QWidget *parent, Definition definition, std::shared_ptr<const RowSource> rows,
                              PreviewOptions options = {});
    // Lays the report out and prints it at once on the default printer
    // (members whose option reads "Impressora"); a message when there is none.
    static void PrintNow(QWidget *parent, Definition definition, Rows rows);
    // `progress` follows the layout as PreviewOptions::progress does.
    static void PrintNowSource(QWidget *parent, Definition definition, std::shared_ptr<const RowSource> rows,
                               const std::function<void(int percent)> &progress = {});

    // For tests and callers that need the pages: waits for the build.
    const Layout &layout();
    int currentPage() const { return page_; }
    double zoomFactor() const { return zoom_; }          // 1.0 = 100 %
    bool complete() const { return complete_; }
    QString buildError() const { return error_; }
    // Saves at once (shows the error message on failure).
    bool saveAs(Format format, const QString &path);
    // Prints on a printer set up by the print dialog (or a test), honouring
    // its page range and copies, beside the window.
    void printOn(std::unique_ptr<QPrinter> printer);
    // Saves beside the window; the kind comes from the name's ending when it
    // names one, else `format` and its ending are used.
    void saveBeside(Format format, const QString &path);
    bool busy() const { return job_ != nullptr; }
    void waitForJob();                                   // tests: until a print or save ends

    QPushButton *BtnPrimeira, *BtnAnterior, *BtnProxima, *BtnUltima;
    QPushButton *BtnMais, *BtnMenos, *BtnImprimir, *BtnSalvar, *BtnFechar;
    QLabel *LabelPagina;
    QLabel *LabelAviso;                                  // "Relatório salvo em ..." after a save
    QProgressBar *ProgressBar1;

public slots:
    void GoToPage(int index);
    void ZoomIn();
    void ZoomOut();
    void Imprimir();
    void Salvar();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Job;
    struct LayoutFigures;
    void poll();
    void deliverProgress();
    void startJob(std::function<QString(Job &)> work);
    void finishJob();
    void showPage();
    void applyZoom();
    void updateCaptions();

    PreviewOptions options_;
    std::unique_ptr<Build> build_;
    std::unique_ptr<Job> job_;
    std::shared_ptr<LayoutFigures> figures_;             // the layout's per cents not yet delivered
    Layout empty_;
    bool complete_ = false;
    QString error_;
    QString title_;
    int pages_ = 0;                                      // pages that may be shown
    int page_ = 0;
    double zoom_ = 1.0;
    bool userZoomed_ = false;
    QScrollArea *scroll_ = nullptr;
    PageView *view_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace report
