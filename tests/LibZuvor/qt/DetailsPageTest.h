#pragma once
// The details page as its hosts build it, found into by object name.
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditDetailsQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>

#include <memory>

namespace ZQTarvel {

struct DetailsPage {
    std::unique_ptr<ZQDEntryEditDetailsQt> page;

    DetailsPage(ZQDatabase* db, ZQDEntry* entry, bool isNew, QWidget* parent = nullptr,
                const std::string& prompt = std::string())
        : page(new ZQDEntryEditDetailsQt(db, entry, isNew, prompt, parent))
    {
        page->resize(766, 681);
    }
    bool load()
    {
        if (page->reload() != ZQErrC_ok)
            return false;
        page->show();
        return QTest::qWaitForWindowExposed(page.get());
    }
    ZQFormQt* form() const { return page->findChild<ZQFormQt*>("variableForm"); }
    ZQTextEditQt* details() const { return page->findChild<ZQTextEditQt*>("entryDetails"); }
    ZQComboBoxQt* combo() const { return page->findChild<ZQComboBoxQt*>("resourceCombo"); }
    QFrame* resource_row() const { return page->findChild<QFrame*>("resourceFrame"); }
    QLineEdit* field(const char* name) const
    {
        ZQFormItemQt* item = form()->find_item(name);
        return item ? qobject_cast<QLineEdit*>(item->field_widget()) : nullptr;
    }
    // The form's labels, top to bottom.
    QStringList labels() const
    {
        QGridLayout* grid = qobject_cast<QGridLayout*>(form()->layout());
        QMap<int, QString> byPlace;
        for (QLabel* label : form()->findChildren<QLabel*>()) {
            const int index = grid ? grid->indexOf(label) : -1;
            if (index >= 0 && !label->text().isEmpty())
                byPlace[index] = label->text();
        }
        return byPlace.values();
    }
    // Types the text over the field's, as a user replaces a value.
    void type_over(const char* name, const QString& text) const
    {
        QLineEdit* edit = field(name);
        QVERIFY2(edit, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // A completion list open under the field takes the first Tab to close
        // itself; the user has closed it before moving on.
        if (QCompleter* completer = edit->completer())
            completer->popup()->hide();
        QTest::keyClick(edit, Qt::Key_Tab);
    }
};

} // namespace ZQTarvel
