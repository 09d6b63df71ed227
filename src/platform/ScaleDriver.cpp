/*
 * Drives a serial scale on a QSerialPort. Activate checks the settings, opens and configures the
 * port and hooks readyRead. ReadWeight sends one ENQ, marks a request pending and starts a
 * single-shot timer. OnReadyRead gathers bytes in buffer_, cuts out each STX…ETX frame and hands
 * its field to ParseWeightField, while OnTimeOut reports kTimeOut with whatever partial bytes came
 * if no frame cleared the pending flag first. Both paths end in Report, which stores lastWeight_
 * and emits WeightRead. Activate calls Deactivate first and on every failure, so the driver is
 * either fully configured or inactive.
 */
#include "platform/ScaleDriver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTimer>

namespace scale {

// Built once on the first call. Positions match the model numbers (kModelFilizola = 1 reads
// "balFilizola"), and Activate uses the list only to name a model it refuses.
const QStringList &ModelNames() {
    static const QStringList names = {
        QStringLiteral("balNenhum"), QStringLiteral("balFilizola"), QStringLiteral("balToledo"),
        QStringLiteral("balToledo2090"), QStringLiteral("balToledo2180"), QStringLiteral("balUrano"),
        QStringLiteral("balLucasTec"), QStringLiteral("balMagna"), QStringLiteral("balDigitron"),
        QStringLiteral("balMagellan"), QStringLiteral("balUranoPOP"), QStringLiteral("balLider"),
        QStringLiteral("balRinnert"), QStringLiteral("balMuller"), QStringLiteral("balSaturno"),
        QStringLiteral("balAFTS"), QStringLiteral("balGenerica"), QStringLiteral("balLibratek"),
        QStringLiteral("balMicheletti"), QStringLiteral("balAlfa"), QStringLiteral("balToledo9091_8530_8540"),
        QStringLiteral("balWeightechWT1000"), QStringLiteral("balMarelCG62XL"),
        QStringLiteral("balWeightechWT3000_ABS"), QStringLiteral("balToledo2090N"),
        QStringLiteral("balToledoBCS21"), QStringLiteral("balPrecision"), QStringLiteral("balDigitron_UL"),
        QStringLiteral("balLibratekWT3000IR"), QStringLiteral("balToledoTi420"),
        QStringLiteral("balWeightechWT27R_ETH"), QStringLiteral("balCapital"), QStringLiteral("balMarte")};
    return names;
}

// Gives kilograms for kModelFilizola and kModelToledo, and kUnreadable for every other model and
// for a blank field.
double ParseWeightField(int model, const QByteArray &field) {
    const QByteArray f = field.trimmed();
    if (f.isEmpty())
        return kUnreadable;
    // A field of one repeated letter: a reading with no weight.
    if (f.count(f.at(0)) == f.size()) {
        switch (f.at(0)) {
        case 'I': return kUnstable;
        case 'N': return kNegative;
        case 'S': return kOverweight;
        default: break;
        }
    }
    // Function-local statics, so each pattern is compiled once and reused on every answer.
    static const QRegularExpression digits5(QStringLiteral("^[0-9]{5}$"));
    static const QRegularExpression digits56(QStringLiteral("^[0-9]{5,6}$"));
    // One to three digits, a point or a comma, then one to three digits. For example "1,250" is
    // rewritten to "1.250" and read as 1.25.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}[.,][0-9]{1,3}$"));
    const QString text = QString::fromLatin1(f);
    // Filizola takes exactly five digits of grams: "01250" gives 1250 / 1000.0 = 1.25. Six digits
    // or any decimal point give kUnreadable.
    if (model == kModelFilizola) {
        if (digits5.match(text).hasMatch())
            return text.toInt() / 1000.0;
        return kUnreadable;
    }
    if (model == kModelToledo) {
        // Five or six digits of grams: "012500" gives 12.5. The decimal form is tried only when
        // the digit form fails.
        if (digits56.match(text).hasMatch())
            return text.toInt() / 1000.0;
        if (decimal.match(text).hasMatch()) {
            QString t = text;
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            return t.toDouble();
        }
        return kUnreadable;
    }
    return kUnreadable;
}

// "com3:" is trimmed, loses its colon and matches without regard to case, giving /dev/ttyS2.
// "COM10" and "COM0" fail the single-digit pattern and come back unchanged, as paths.
QString SerialDevicePath(const QString &port) {
    QString name = port.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    static const QRegularExpression com(QStringLiteral("^COM([1-9])$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(name);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
    return name;
}

} // namespace scale

// The timer is owned by the driver and stays alive across Activate and Deactivate. It is
// single-shot, so it fires at most once per ReadWeight.
ScaleDriver::ScaleDriver(QObject *parent) : QObject(parent) {
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &ScaleDriver::OnTimeOut);
}

ScaleDriver::~ScaleDriver() { Deactivate(); }

bool ScaleDriver::IsActive() const { return port_ && port_->isOpen(); }

// The fail lambda stores the message only when error is non-null. It deactivates, which also drops
// a port already opened here, and returns false.
bool ScaleDriver::Activate(const scale::Settings &settings, QString *error) {
    Deactivate();
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        Deactivate();
        return false;
    };
    // The model is checked before any port is touched, so an unsupported model never opens the
    // device.
    if (settings.model != scale::kModelFilizola && settings.model != scale::kModelToledo) {
        const QString name = settings.model >= 0 && settings.model < scale::ModelNames().size()
                                 ? scale::ModelNames().at(settings.model)
                                 : QString::number(settings.model);
        return fail(QStringLiteral("Modelo de balança não suportado: %1.\nEscolha balFilizola ou balToledo.")
                        .arg(name));
    }
    if (settings.baud <= 0)
        return fail(QStringLiteral("Velocidade (baud rate) inválida: %1.").arg(settings.baud));
    if (settings.dataBits < 5 || settings.dataBits > 8)
        return fail(QStringLiteral("Bits de dados inválidos: %1.").arg(settings.dataBits));

    // settings_ is kept for later: OnReadyRead parses with its model and Log writes to its
    // logFile.
    settings_ = settings;
    port_ = new QSerialPort(this);
    const QString device = scale::SerialDevicePath(settings.port);
    port_->setPortName(device);
    if (!port_->open(QIODevice::ReadWrite))
        return fail(QStringLiteral("Não foi possível abrir a porta da balança %1 (%2).\n%3")
                        .arg(settings.port.trimmed(), device, port_->errorString()));

    // The tables follow the numbering of Settings. A parity outside 0..4 falls back to none, and
    // stop bits outside 0..2 fall back to one.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                   QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    const QSerialPort::Parity parity =
        settings.parity >= 0 && settings.parity < 5 ? parities[settings.parity] : QSerialPort::NoParity;
    const QSerialPort::StopBits stop =
        settings.stopBits >= 0 && settings.stopBits < 3 ? stops[settings.stopBits] : QSerialPort::OneStop;
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    // Handshake 3 leaves flow control off; it only raises DTR once the port is configured.
    if (settings.handshake == 1)
        flow = QSerialPort::SoftwareControl;
    else if (settings.handshake == 2)
        flow = QSerialPort::HardwareControl;

    if (!port_->setBaudRate(settings.baud))
        return fail(QStringLiteral("A porta %1 não aceita a velocidade %2.").arg(settings.port.trimmed()).arg(settings.baud));
    // DataBits values Data5..Data8 equal 5..8, so the range checked above casts directly.
    if (!port_->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)))
        return fail(QStringLiteral("A porta %1 não aceita %2 bits de dados.").arg(settings.port.trimmed()).arg(settings.dataBits));
    if (!port_->setParity(parity))
        return fail(QStringLiteral("A porta %1 não aceita a paridade escolhida.").arg(settings.port.trimmed()));
    if (!port_->setStopBits(stop))
        return fail(QStringLiteral("A porta %1 não aceita os bits de parada escolhidos.").arg(settings.port.trimmed()));
    if (!port_->setFlowControl(flow))
        return fail(QStringLiteral("A porta %1 não aceita o controle de fluxo escolhido.").arg(settings.port.trimmed()));
    // DTR/DSR: the scale sees the terminal ready on DTR.
    if (settings.handshake == 3)
        port_->setDataTerminalReady(true);

    // readyRead is connected only after every setting took, so no answer is read from a
    // half-configured port.
    connect(port_, &QSerialPort::readyRead, this, &ScaleDriver::OnReadyRead);
    buffer_.clear();
    pending_ = false;
    return true;
}

// disconnect(this) cuts readyRead before port_ is nulled, so OnReadyRead never runs on a null
// port. deleteLater defers destruction to the event loop, which stays valid if this runs inside
// one of the port's own signals.
void ScaleDriver::Deactivate() {
    timer_->stop();
    pending_ = false;
    buffer_.clear();
    if (port_) {
        port_->disconnect(this);
        if (port_->isOpen())
            port_->close();
        port_->deleteLater();
        port_ = nullptr;
    }
}

// Clearing both buffer_ and the port's input queue keeps bytes that came before the request from
// being taken as its answer. A timeout of 0 or less becomes 2000 ms, and a new call while one is
// pending restarts the timer.
bool ScaleDriver::ReadWeight(int timeoutMs) {
    if (!IsActive())
        return false;
    buffer_.clear();
    port_->clear(QSerialPort::Input);
    const QByteArray request(1, scale::kENQ);
    Log("TX", request);
    port_->write(request);
    port_->flush();
    pending_ = true;
    timer_->start(timeoutMs > 0 ? timeoutMs : 2000);
    return true;
}

void ScaleDriver::OnReadyRead() {
    const QByteArray bytes = port_->readAll();
    if (bytes.isEmpty())
        return;
    Log("RX", bytes);
    buffer_ += bytes;
    // Whole answers in the buffer, in the order they came.
    for (;;) {
        // With no STX in the buffer, the bytes are kept only while a request is pending, so that
        // OnTimeOut can report them as raw; otherwise they are discarded.
        const int stx = buffer_.indexOf(scale::kSTX);
        if (stx < 0) {
            if (!pending_)
                buffer_.clear();
            return;
        }
        // The search starts after the STX. A frame still missing its ETX stays in the buffer until
        // more bytes come.
        const int etx = buffer_.indexOf(scale::kETX, stx + 1);
        if (etx < 0)
            return;
        // For "\x02" "01250" "\x03": stx 0, etx 6, field = mid(1, 5) = "01250". raw also keeps any
        // junk before the STX, and the remove drops it with the frame.
        const QByteArray raw = buffer_.left(etx + 1);
        const QByteArray field = buffer_.mid(stx + 1, etx - stx - 1);
        buffer_.remove(0, etx + 1);
        if (!pending_ && !monitoring_)
            continue;  // nobody asked and nobody watches: dropped
        // The first whole frame answers the request and stops the timer. Later frames in the same
        // buffer are reported only while monitoring.
        pending_ = false;
        timer_->stop();
        Report(scale::ParseWeightField(settings_.model, field), raw);
    }
}

void ScaleDriver::OnTimeOut() {
    // The guard covers a timeout that fires after a frame has already answered the request.
    if (!pending_)
        return;
    pending_ = false;
    const QByteArray raw = buffer_;
    buffer_.clear();
    Report(scale::kTimeOut, raw);
}

void ScaleDriver::Report(double weight, const QByteArray &raw) {
    lastWeight_ = weight;
    emit WeightRead(weight, QString::fromLatin1(raw));
}

// Opens, appends and closes the file on each call. Each byte is written as two upper-case hex
// digits, so an ENQ logs as "TX: 05" after the timestamp.
void ScaleDriver::Log(const char *direction, const QByteArray &bytes) {
    if (settings_.logFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(settings_.logFile).absolutePath());
    QFile file(settings_.logFile);
    if (!file.open(QIODevice::Append))
        return;  // a log that cannot be written never stops a reading
    QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy hh:mm:ss.zzz")).toLatin1();
    line += ' ';
    line += direction;
    line += ':';
    for (const char c : bytes) {
        line += ' ';
        line += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
    line += "\r\n";
    file.write(line);
}
