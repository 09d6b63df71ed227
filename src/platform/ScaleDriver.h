#pragma once
// A serial scale on a QSerialPort: the port opened with the chosen settings,
// one weight asked for at a time (or reported by the scale by itself while
// monitoring), and each answer turned into a weight in kilograms.
//
// The scales spoken to are the Filizola and the Toledo (Prix) counter scales
// in their request/answer mode:
//   request  ENQ (0x05)
//   answer   STX (0x02), the weight field, ETX (0x03)
// The weight field is the weight in grams as digits with no decimal point:
// five digits for the Filizola ("01250" = 1.250 kg); five or six digits for
// the Toledo, which may also send the weight with its decimal point
// ("1.250" or "1,250"). Instead of digits both scales send a field of one
// repeated letter for the readings that have no weight: "IIIII" unstable,
// "NNNNN" negative, "SSSSS" over the scale's capacity.
//
// Readings that carry no weight come out as the special values below, so the
// caller tells them apart by the whole part of the weight.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSerialPort;
class QTimer;

namespace scale {

// Model numbers: positions in the list of model names.
constexpr int kModelNone = 0;
constexpr int kModelFilizola = 1;
constexpr int kModelToledo = 2;

// The list of model names, in the order of the model numbers.
const QStringList &ModelNames();

// Weights of the readings with no weight.
constexpr double kTimeOut = 0;
constexpr double kUnstable = -1;
constexpr double kNegative = -2;
constexpr double kUnreadable = -9;   // an answer that is neither a weight nor a known letter
constexpr double kOverweight = -10;

constexpr char kENQ = 0x05;
constexpr char kSTX = 0x02;
constexpr char kETX = 0x03;

struct Settings {
    int model = kModelNone;
    QString port = QStringLiteral("COM1");  // COM1..COM9 or a device path
    int baud = 9600;
    int dataBits = 8;
    int parity = 0;     // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;   // 0 one, 1 one and a half, 2 two
    int handshake = 0;  // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
    QString logFile;    // full path; empty = no log
};

// The weight in one answer field (the bytes between STX and ETX) of the
// model's scale: kilograms, or one of the special values.
double ParseWeightField(int model, const QByteArray &field);

// "COM1".."COM9" -> /dev/ttyS0../dev/ttyS8; any other name trimmed, as a path.
QString SerialDevicePath(const QString &port);

} // namespace scale

class ScaleDriver : public QObject {
    Q_OBJECT
public:
    explicit ScaleDriver(QObject *parent = nullptr);
    ~ScaleDriver() override;

    // Opens the port with the settings. On failure the driver stays inactive
    // and *error holds a Portuguese message.
    bool Activate(const scale::Settings &settings, QString *error);
    void Deactivate();
    bool IsActive() const;

    // Asks the scale for one weight; WeightRead follows with the answer, or
    // with kTimeOut when no whole answer came within timeoutMs. False (and
    // nothing follows) while the driver is inactive.
    bool ReadWeight(int timeoutMs);

    // While monitoring, answers the scale sends with no request pending are
    // reported too.
    void SetMonitoring(bool on) { monitoring_ = on; }
    bool Monitoring() const { return monitoring_; }

    double LastWeight() const { return lastWeight_; }

signals:
    // One reading: the weight (or special value) and the raw bytes received.
    void WeightRead(double weight, const QString &raw);

private:
    void OnReadyRead();
    void OnTimeOut();
    void Report(double weight, const QByteArray &raw);
    void Log(const char *direction, const QByteArray &bytes);

    QSerialPort *port_ = nullptr;
    QTimer *timer_ = nullptr;
    scale::Settings settings_;
    QByteArray buffer_;
    bool pending_ = false;
    bool monitoring_ = false;
    double lastWeight_ = 0;
};
