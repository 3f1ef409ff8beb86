#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zrv {

// An amount as written in the file: its value and whether the file had it at all.
// Money is compared in cents; the file's own text is kept for showing.
struct XAmount {
    bool present = false;
    bool valid = true; // false: present, but not a decimal number
    double value = 0;
    QString text;
    qint64 cents() const; // rounded half away from zero
};

// A date term as written and as understood; `text` non-empty with an invalid
// `date` is a malformed date.
struct XDate {
    QString text;
    QDate date;
    bool present() const { return !text.isEmpty(); }
};

struct IncomingParty {
    QString name;                                     // BT-27 / BT-44
    QString tradingName;                              // BT-28 / BT-45
    QString street, street2, postcode, city, country; // BG-5 / BG-8
    QString vatId;                                    // BT-31 / BT-48
    QString taxNumber;                                // BT-32
    QString legalId;                                  // BT-30 / BT-47
    QString contactName, contactPhone, contactEmail;  // BG-6 / BG-9
    QString electronicAddress;                        // BT-34 / BT-49
};

struct IncomingLine {
    QString id;           // BT-126
    QString name;         // BT-153
    QString description;  // BT-154
    QString note;         // BT-127
    XAmount quantity;     // BT-129
    QString unit;         // BT-130
    XAmount netPrice;     // BT-146
    XAmount baseQuantity; // BT-149
    XAmount netAmount;    // BT-131
    XAmount allowances;   // sum of BG-27
    XAmount charges;      // sum of BG-28
    QString vatCategory;  // BT-151
    XAmount vatRate;      // BT-152
    int level = 0;        // 0 for an invoice line, 1.. for sub-lines (not summed)
    bool group = false;   // has sub-lines: its amount is theirs, quantity and price optional
    QString parentId;     // CII: the line this sub-line belongs to
};

struct IncomingAllowanceCharge {
    bool charge = false; // BG-21 when true, BG-20 otherwise
    XAmount amount;      // BT-92 / BT-99
    QString reason;      // BT-97 / BT-104
    QString vatCategory; // BT-95 / BT-102
    XAmount vatRate;     // BT-96 / BT-103
};

struct IncomingVat {
    QString category;        // BT-118
    XAmount rate;            // BT-119
    XAmount taxable;         // BT-116
    XAmount tax;             // BT-117
    QString exemptionReason; // BT-120 (or its code BT-121)
};

struct IncomingPayment {
    QString meansCode;      // BT-81
    QString meansText;      // BT-82
    QString iban;           // BT-84 (IBAN or another account identifier)
    bool ibanTerm = false;  // the file marks it as IBAN (CII IBANID)
    QString accountName;    // BT-85
    QString bic;            // BT-86
    QString debitedAccount; // BT-91
};

// What an incoming e-invoice says, in the terms of the European standard,
// whichever syntax it came in.
struct IncomingInvoice {
    enum class Syntax { Cii, UblInvoice, UblCreditNote };
    Syntax syntax = Syntax::Cii;
    bool fromPdf = false; // the XML was embedded in a PDF
    QString embeddedName; // its attachment name inside the PDF

    QString customizationId;      // BT-24
    QString number;               // BT-1
    XDate issueDate;              // BT-2
    QString typeCode;             // BT-3
    QString currency;             // BT-5
    QString taxCurrency;          // BT-6
    XDate taxPointDate;           // BT-7
    XDate dueDate;                // BT-9
    QString buyerReference;       // BT-10
    QString orderReference;       // BT-13
    QString contractReference;    // BT-12
    QString precedingNumber;      // BT-25
    XDate precedingDate;          // BT-26
    QStringList notes;            // BT-22
    XDate deliveryDate;           // BT-72
    XDate periodStart, periodEnd; // BT-73 / BT-74

    IncomingParty seller, buyer;
    QList<IncomingPayment> payments;
    QString paymentTerms;     // BT-20
    QString paymentReference; // BT-83

    QList<IncomingLine> lines;
    QList<IncomingAllowanceCharge> allowanceCharges;
    QList<IncomingVat> vat;

    XAmount lineTotal;           // BT-106
    XAmount allowanceTotal;      // BT-107
    XAmount chargeTotal;         // BT-108
    XAmount taxBasisTotal;       // BT-109
    XAmount taxTotal;            // BT-110
    XAmount taxTotalTaxCurrency; // BT-111
    XAmount grandTotal;          // BT-112
    XAmount prepaid;             // BT-113
    XAmount thirdPartyPaid; // BT-DEX-002 summed: payments of third parties (XRechnung extension)
    XAmount rounding;       // BT-114
    XAmount duePayable;     // BT-115

    QString syntaxName() const; // "XRechnung CII", "UBL Invoice", ...
    bool isCreditNote() const;  // type 381 and its kind, or a UBL CreditNote
};

// The file as received: its bytes, name, and what kind it turned out to be.
struct IncomingFile {
    QString fileName; // without folder
    QByteArray bytes; // unchanged, as kept in the archive
    bool isPdf = false;
    QString mimeType() const;
};

} // namespace zrv
