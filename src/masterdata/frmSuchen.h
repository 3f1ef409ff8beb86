#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace zrv {

// What a window that opens the customer search offers it: the number of the
// customer found. The customer window positions itself on it, the invoice
// editor puts it into its customer box.
class KundenSuchAufrufer {
  public:
    virtual ~KundenSuchAufrufer() = default;
    virtual void kundeGefunden(const QString& KundenNr) = 0;
};

// Finds a customer by name or number and hands the number to its caller.
class frmSuchen : public QWidget {
    Q_OBJECT
  public:
    explicit frmSuchen(QWidget* parent = nullptr);

    // The caller texts Aufruf accepts.
    static inline const QString kKunden = QStringLiteral("Kunden");
    static inline const QString kRechnung = QStringLiteral("Rechnung");

    // "Kunden" or "Rechnung" with the window that receives the hits becomes the
    // caller (any other text keeps the last one); then the window is shown.
    // aufrufer must be a QObject (a window): once it is closed nothing is handed
    // over any more.
    void Aufruf(const QString& caller, KundenSuchAufrufer* aufrufer);
    // Shows the window without changing its caller.
    void zeigen();

    QString caller() const { return m_caller; }

  private:
    void cmdSearchClick();
    void criterionChanged();
    void searchChanged();
    // Customer numbers of every hit in number order; false when the store
    // cannot evaluate the search.
    bool hits(QList<int>& out) const;
    void keinTreffer();

    QComboBox* m_criterion = nullptr;
    QCheckBox* m_similar = nullptr;
    QLineEdit* m_text = nullptr;
    QPushButton* m_search = nullptr;

    QString m_caller;
    KundenSuchAufrufer* m_aufrufer = nullptr;
    QPointer<QObject> m_aufruferObjekt;
    int m_next = 0; // index of the hit "Weitersuchen" shows next
};

} // namespace zrv
