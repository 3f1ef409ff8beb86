/*
 * Declares the service catalogue window, which keeps all main services and the sub services of the
 * one shown in two record sets and shows them on three tab sheets. The boxes of both edit sheets
 * live in one list, m_boxes, split between the sheets by group. Paired widgets such as locks, lock
 * dates, units and labour marks are indexed 0 for the main and 1 for the sub service.
 */
#pragma once
#include "data/RecordSet.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace zrv {

// The service catalogue: main services, their sub services and an overview
// with the total of the sub services of one main service.
class frmLeistungen : public QWidget {
    Q_OBJECT
  public:
    explicit frmLeistungen(QWidget* parent = nullptr);
    ~frmLeistungen() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The values equal the tab indices, so sheet() can be compared with them directly.
    enum Sheet { Haupt = 0, Teil = 1, Uebersicht = 2 };
    enum class Mode { Browse, New, Edit };

    void buildUi();
    QWidget* buildMainSheet();
    QWidget* buildSubSheet();
    QWidget* buildOverviewSheet();

    void openSubList();
    void showCurrent();
    void enableSheets();
    void sheetChanged(int index);
    void navigate(int direction);
    void fillOverview();

    void cmdnewClicked();
    void cmdbearbeitenClicked();
    void cmddeleteClicked();
    void lockClicked(int i);
    void startNew();
    void finishMode();
    void applyLockRule();
    void enableButtons();
    void disableButtons(Mode mode);

    bool neueHauptleistung();
    bool neueTeilleistung();
    bool hauptleistungAendern();
    bool teilleistungAendern();
    bool hauptleistungLoeschen();
    bool teilleistungLoeschen();
    bool numberExists(const QString& table, const QString& field, QLineEdit* box);
    bool confirmLargeValues(int price, int quantity);
    void writeLock(RecordSet& rs, int i, bool always);

    // LeistungenEinheit.cpp: unit of measure and labour mark
    QWidget* buildEinheit(QWidget* frame, int i);
    void zeigeEinheit(int i, const RecordSet& rs);
    void leereEinheit(int i, bool neu);
    void schreibeEinheit(RecordSet& rs, int i);

    static QString dateText(const QVariant& v);
    static void setReadOnly(QWidget* w, bool readOnly);
    static void setBoxText(QWidget* w, const QString& text);
    QString text(int i) const;
    // QList::value gives nullptr for an index outside the list, so callers get no widget rather
    // than an out-of-range access.
    QWidget* box(int i) const { return m_boxes.value(i); }
    QList<QWidget*> group(int sheet) const;
    int sheet() const;

    RecordSet m_haupt; // all main services
    RecordSet m_teil;  // the sub services of the main service shown
    Mode m_mode = Mode::Browse;
    bool m_lockChanged = false;
    // Makes the request to maintain master data appear at most once per window.
    bool m_emptyReported = false;

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_number = nullptr;          // txtHLeistungsNr
    QList<QWidget*> m_boxes;                // txtLeistungen(0) .. (10)
    QComboBox* m_mwst = nullptr;            // cmbMwStH
    // Index 0 is the main service's lock, index 1 the sub service's; the paired lists below follow
    // the same order.
    QList<QCheckBox*> m_locks;              // ChkSperre(0), (1)
    QList<QLineEdit*> m_lockDates;          // txtDatumSperre(0), (1)
    QList<QComboBox*> m_einheit;            // cmbEinheit(0), (1)
    QList<QCheckBox*> m_lohn;               // chkLohn(0), (1)
    QLabel* m_heading = nullptr;            // lblLeistungsUberschrift
    QTreeWidget* m_table = nullptr;         // lvTable
    QLabel* m_sum = nullptr;                // lblSumme
    QPlainTextEdit* m_helpText = nullptr;   // txtHilfstext
    QList<QPushButton*> m_nav;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace zrv
