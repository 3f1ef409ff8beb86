#include "KundenSuche.h"

#include "frmRechnung.h"
#include "masterdata/frmSuchen.h"
#include "ui/EditWindow.h"

namespace zrv {

namespace {
// Lives as long as the editor, so the search hands nothing to a closed editor.
class EditorAufrufer : public QObject, public KundenSuchAufrufer {
  public:
    explicit EditorAufrufer(frmRechnung* editor) : QObject(editor), m_editor(editor) {}
    void kundeGefunden(const QString& KundenNr) override {
        m_editor->KundeUebernehmen(KundenNr.toInt());
    }

  private:
    frmRechnung* m_editor;
};
} // namespace

void KundenSucheOeffnen(frmRechnung* editor) {
    const QString name = QStringLiteral("kundenSucheAufrufer");
    auto* aufrufer = dynamic_cast<EditorAufrufer*>(
        editor->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    if (!aufrufer) {
        aufrufer = new EditorAufrufer(editor);
        aufrufer->setObjectName(name);
    }
    singleWindow<frmSuchen>()->Aufruf(frmSuchen::kRechnung, aufrufer);
}

} // namespace zrv
