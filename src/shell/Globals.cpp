/*
 * Gives the shared globals their storage and starting values: texts start empty and numbers at
 * zero, except the terminal number, printer kind, pitch byte and theme, which start with working
 * defaults.
 */
#include "shell/Globals.h"

QString LoginName;
QString LoginMaster;
int LoginRights = 0;
QString OperatorName;
QString OperatorMaster;

int CurrentRights = 0;
QString AuthoriserName;
QString AuthoriserMaster;

QString CompanyName;
QString CompanyAddress;
QString CompanyCity;
QString CompanyState;
QString CompanyCnpj;
QString CompanyStateRegistration;
QString CompanyPhone;

QString TerminalNumber = QStringLiteral("01");
QString PrinterKind = QStringLiteral("0");
QByteArray NormalPitch = QByteArray(1, '\x12');

int OpenCashNumber = 0;
QString CashDate;

int OptionMaskA = 0;
int OptionMaskB = 0;

// Border and title start from the same theme colour; only the background starts as a lighter shade
// of it.
int BorderColor = kDefaultThemeColor;
int BackgroundColor = 0xEAE1CC;  // LightenColor(9726208, 80): red 204, green 225, blue 234
int TitleColor = kDefaultThemeColor;
QString MenuAccent = QStringLiteral("rcsaBlue");

QString SelectedCode;
QString PickedItemText;
QString PaymentCustomerFlag;

QString ServerAddress;
QString ConnectedHost;
