#pragma once
#include "IncomingInvoice.h"

namespace zrv {

struct XNode;

// The largest file taken as an incoming e-invoice. Real ones are a few kilobytes
// (XML) or a few hundred (PDF); anything near this is no invoice.
constexpr qint64 kMaxIncomingFileSize = 20 * 1024 * 1024;

struct IncomingReadResult {
    bool ok = false;
    QString message; // German, for the user, when !ok
    QString detail;  // the underlying technical text, for the log
    IncomingFile file;
    IncomingInvoice invoice;
};

// Reads an XRechnung (CII or UBL) or a ZUGFeRD / Factur-X PDF. Nothing is written.
IncomingReadResult readIncomingFile(const QString& path);
IncomingReadResult readIncomingBytes(const QString& fileName, const QByteArray& bytes);

// The e-invoice XML embedded in a PDF; empty with *error set when there is none.
QByteArray extractInvoiceXmlFromPdf(const QByteArray& pdf, QString* attachmentName, QString* error,
                                    QString* detail);

// The syntax mappings (IncomingCii.cpp, IncomingUbl.cpp).
void readCiiInvoice(const XNode& root, IncomingInvoice& inv);
void readUblInvoice(const XNode& root, IncomingInvoice& inv);
XAmount amountOf(const XNode* n);
XDate ciiDate(const XNode* dateTimeParent);
XDate isoDate(const QString& text);

} // namespace zrv
