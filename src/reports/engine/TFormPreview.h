#pragma once
// The report preview: shown maximised, opens at fit-to-width (or 100 % or the
// whole page when the report asks), pages through the laid-out report
// (first/previous/next/last), zooms, prints through the print dialog and
// saves as PDF (the default), text, RTF or xlsx. The layout is built in a
// worker thread; the first page shows as soon as it is laid out and a
// progress bar runs until the last.
#include "reports/engine/Report.h"

#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;

namespace report {

enum class Zoom { FitWidth, Full100, WholePage };

struct PreviewOptions {
    Zoom zoom = Zoom::FitWidth;
};

class PageView;

class TFormPreview : public QDialog {
    Q_OBJECT
public:
    TFormPreview(Definition definition, Rows rows, PreviewOptions options = {}, QWidget *parent = nullptr);
    ~TFormPreview() override;

    // Builds the report and shows the preview modally (maximised).
    static void Preview(QWidget *parent, Definition definition, Rows rows, PreviewOptions options = {});
    // Lays the report out and prints it at once on the default printer
    // (members whose option reads "Impressora"); a message when there is none.
    static void PrintNow(QWidget *parent, Definition definition, Rows rows);

    // For tests and callers that need the pages: waits for the build.
    const Layout &layout();
    int currentPage() const { return page_; }
    double zoomFactor() const { return zoom_; }          // 1.0 = 100 %
    bool saveAs(Format format, const QString &path);     // shows the error message on failure

    QPushButton *BtnPrimeira, *BtnAnterior, *BtnProxima, *BtnUltima;
    QPushButton *BtnMais, *BtnMenos, *BtnImprimir, *BtnSalvar, *BtnFechar;
    QLabel *LabelPagina;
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
    void poll();
    void applyZoom();
    void updateCaptions();

    PreviewOptions options_;
    std::unique_ptr<Build> build_;
    Layout layout_;
    bool complete_ = false;
    int page_ = 0;
    double zoom_ = 1.0;
    bool userZoomed_ = false;
    int sinceSnapshot_ = 0;
    QScrollArea *scroll_ = nullptr;
    PageView *view_ = nullptr;
    QTimer *timer_ = nullptr;
};

} // namespace report
