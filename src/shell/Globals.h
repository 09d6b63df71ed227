#pragma once
// The program's shared globals: the logged-in user, the rights in force, the
// workstation, the open cash period, the option masks and the theme.
#include <QByteArray>
#include <QString>

// The logged-in user (left by the login window).
extern QString LoginName;
extern QString LoginMaster;
extern int LoginRights;
extern QString OperatorName;
extern QString OperatorMaster;

// Rights in force, replaced by each successful supervisor authorisation.
extern int CurrentRights;
extern QString AuthoriserName;
extern QString AuthoriserMaster;

// Company header texts read by the login.
extern QString CompanyName;
extern QString CompanyAddress;
extern QString CompanyCity;
extern QString CompanyState;
extern QString CompanyCnpj;
extern QString CompanyStateRegistration;
extern QString CompanyPhone;  // EMPRESA.FAX

// This workstation and its printer kind.
extern QString TerminalNumber;   // "01" by default
extern QString PrinterKind;      // "0" by default
extern QByteArray NormalPitch;   // 0x12, or ESC "(s10h" when PrinterKind is "1"

// Open cash period (loaded by the order screen).
extern int OpenCashNumber;
extern QString CashDate;

// Option masks: EMPRESA.SCC5 and EMPRESA.SCC4.
extern int OptionMaskA;
extern int OptionMaskB;

// Theme: colours as 32-bit values with red in the low byte.
extern int BorderColor;
extern int BackgroundColor;
extern int TitleColor;
extern QString MenuAccent;

// Search dialogs return their choice here.
extern QString SelectedCode;
extern QString PickedItemText;
extern QString PaymentCustomerFlag;

// Database server in use (blank = local file).
extern QString ServerAddress;
extern QString ConnectedHost;

constexpr int kDefaultThemeColor = 9726208;  // red 0, green 105, blue 148
