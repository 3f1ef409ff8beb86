#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zrv::einvoice {

// The three forms an invoice leaves the house in electronically.
enum class Format { XRechnungCii, XRechnungUbl, Zugferd };

// "xrechnung-cii", "xrechnung-ubl", "zugferd"; nullopt-like false for anything else.
bool formatFromName(const QString& name, Format* format);
QString formatName(Format format);
// What a person calls it: "XRechnung (CII)", "XRechnung (UBL)", "ZUGFeRD".
QString formatTitle(Format format);

struct Address {
    QString street;   // BT-35 / BT-50
    QString postcode; // BT-38 / BT-53
    QString city;     // BT-37 / BT-52
    QString country;  // ISO 3166-1 alpha-2, BT-40 / BT-55
};

// Seller (BG-4) or buyer (BG-7).
struct Party {
    QString name;
    QString identifier; // BT-29, seller only
    Address address;
    QString vatId;             // USt-IdNr: BT-31 / BT-48
    QString taxNumber;         // Steuernummer, seller only: BT-32
    QString legalRegistration; // BT-30 / BT-47
    QString endpoint;          // electronic address BT-34 / BT-49
    QString endpointScheme;    // "EM" (e-mail) or "0204" (Leitweg-ID)
    QString contactName;       // BT-41 / BT-56
    QString contactPhone;      // BT-42 / BT-57
    QString contactEmail;      // BT-43 / BT-58
};

enum class VatCategory { Standard, ZeroRated, Exempt, ReverseCharge };
// "S", "Z", "E", "AE"
QString categoryCode(VatCategory c);

struct Line {
    QString id;            // BT-126
    QString name;          // BT-153
    QString description;   // BT-154, only when the text is longer than the name
    double quantity = 0;   // BT-129
    QString unitCode;      // UN/ECE Rec 20, BT-130
    double grossPrice = 0; // BT-148: the price before the line's discount
    double netPrice = 0;   // BT-146: after it
    qint64 netCents = 0;   // BT-131, as the printed invoice shows it
    VatCategory category = VatCategory::Standard;
    double ratePercent = 0;
};

// One row of the VAT breakdown (BG-23).
struct VatBreakdown {
    VatCategory category = VatCategory::Standard;
    double ratePercent = 0;
    qint64 basisCents = 0;
    qint64 vatCents = 0;
    QString exemptionReason; // BT-120
    QString exemptionCode;   // BT-121
};

struct Skonto {
    int days = 0;
    double percent = 0;
};

// One invoice, credit note or cancellation invoice, in the terms of EN 16931 and
// free of any syntax. Amounts are whole cents as the printed document shows them.
struct Document {
    bool creditNote = false;      // type code 381 instead of 380
    bool cancellation = false;    // a cancellation invoice (also 381)
    QString number;               // BT-1, "2026-17"
    QDate issueDate;              // BT-2
    QDate dueDate;                // BT-9
    QDate deliveryDate;           // BT-72
    QDate periodStart, periodEnd; // BG-14
    QString buyerReference;       // BT-10
    QString orderReference;       // BT-13
    QString precedingNumber;      // BT-25
    QDate precedingDate;          // BT-26
    QStringList notes;            // BT-22
    Party seller;
    Party buyer;
    QVector<Line> lines;
    QVector<VatBreakdown> vat;
    qint64 lineTotalCents = 0; // BT-106 (= BT-109, no document-level allowances)
    qint64 vatCents = 0;       // BT-110
    qint64 grossCents = 0;     // BT-112 (= BT-115, nothing prepaid)
    QString paymentTerms;      // the text part of BT-20
    QVector<Skonto> skonto;
    QString iban;        // BT-84
    QString bic;         // BT-86
    QString accountName; // BT-85
    QString currency = QStringLiteral("EUR");
    bool vatInvoice = true;     // the invoice charges VAT at all
    bool reverseCharge = false; // § 13b UStG: the buyer owes the VAT
    bool smallBusiness = false; // § 19 UStG: the seller charges none

    QString typeCode() const {
        return creditNote || cancellation ? QStringLiteral("381") : QStringLiteral("380");
    }
    // The seller is paid: an invoice. A credit note or cancellation pays back.
    bool sellerIsPaid() const { return !creditNote && !cancellation; }
    // BT-20 as written: the text, then one "#SKONTO#TAGE=..#PROZENT=..#" line per rate.
    QString paymentTermsWithSkonto() const;
};

// Amounts as the XML carries them: "1234.50", "-0.05".
QString amountText(qint64 cents);
// Quantities, prices and rates without trailing zeros: "2", "12.5", "30.83025".
QString decimalText(double value, int maxDecimals);

} // namespace zrv::einvoice
