#pragma once
#include <QString>

namespace zrv {

// The document window that takes a header or footer text chosen in
// frmKopfFusstexte. The invoice editor registers itself while it is open; the
// text window hands a text over only while ActiveDocument is "Rechnung".
class InvoiceTextTarget {
  public:
    virtual ~InvoiceTextTarget();
    // Puts the text into the editor's txtKopftext and stores both texts of the
    // edited invoice, as leaving that box does (txtKopftext_LostFocus).
    virtual void takeKopftext(const QString& text) = 0;
    // The same for txtFußtext.
    virtual void takeFusstext(const QString& text) = 0;

    static InvoiceTextTarget* current();
    // Registers the target; null (or destroying it) unregisters.
    static void setCurrent(InvoiceTextTarget* target);
};

} // namespace zrv
