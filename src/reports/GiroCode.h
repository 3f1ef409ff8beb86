#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zrv {

// A credit transfer as a banking app reads it from an EPC QR code ("GiroCode",
// EPC069-12, version 002, UTF-8).
struct GiroCodeDaten {
    QString name; // beneficiary, at most 70 characters
    QString iban;
    QString bic;  // may be empty within the EEA
    qint64 cents = 0;
    QString verwendungszweck; // unstructured remittance text, at most 140 characters
};

// The payload; empty when the data cannot form a valid code (no valid IBAN, an
// amount outside 0.01 .. 999,999,999.99 EUR, no name).
QByteArray epcPayload(const GiroCodeDaten& d);

// The QR code of the data at error correction level M with its quiet zone, one
// module drawn as moduleSize pixels; null on failure.
QImage qrCodeImage(const QByteArray& data, int moduleSize = 8);

} // namespace zrv
