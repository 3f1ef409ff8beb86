#pragma once
#include <QUrl>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace zrv {

// A message to the maker, handed to the user's mail program.
class frmEmail : public QWidget {
    Q_OBJECT
  public:
    // Answers the address chosen in an address book, empty when there is none.
    using AddressBook = std::function<QString()>;

    explicit frmEmail(QWidget* parent = nullptr);
    void Aufruf();
    // No address book is reachable without a mail interface; one can be supplied.
    static void setAddressBook(AddressBook book);
    // The mailto: address of a message; every part is percent-encoded, so no
    // text can add recipients or headers.
    static QUrl mailtoUrl(const QString& to, const QString& subject, const QString& body);

  private:
    void cmdAn_Click();
    void cmdStart_Click();

    QLineEdit* m_txtAn = nullptr;
    QLineEdit* m_txtBetreff = nullptr;
    QTextEdit* m_txtMessage = nullptr;
};

} // namespace zrv
