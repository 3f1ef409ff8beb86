#pragma once
#include "EInvoice.h"

#include <QByteArray>

namespace zrv::einvoice {

// Which rule set a CII file declares (BT-24): XRechnung 3.0, or plain EN 16931 as
// the Factur-X/ZUGFeRD profile "EN 16931" carries it.
enum class CiiProfile { XRechnung, FacturXEn16931 };

// UN/CEFACT Cross Industry Invoice D16B, UTF-8.
QByteArray writeCii(const Document& doc, CiiProfile profile);

// UBL 2.1 Invoice, or CreditNote for type code 381, as XRechnung 3.0. UTF-8.
QByteArray writeUbl(const Document& doc);

// The identifiers the files declare.
inline const char* kXRechnungId =
    "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
inline const char* kEn16931Id = "urn:cen.eu:en16931:2017";
inline const char* kPeppolProcessId = "urn:fdc:peppol.eu:2017:poacc:billing:01:1.0";

} // namespace zrv::einvoice
