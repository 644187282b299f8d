/*
 * Fills a drop-down whose entries carry an id packed into a QLine, and turns Qt's index changes
 * into idSelected with the id unpacked again. id_at does the unpacking for both current_id and
 * item_selected. The two fill methods and select_id change the entries or the index with signals
 * blocked, so item_selected does not run for them.
 */
#include "LibGui/qt/ZQComboBoxQt.h"

#include "LibObject/container/ZQIdString.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"

#include <QSignalBlocker>

namespace ZQTarvel {

ZQComboBoxQt::ZQComboBoxQt(QWidget* parent) : QComboBox(parent)
{
    // Qt 5 also has a QString overload of this signal, so the int one must be named.
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ZQComboBoxQt::item_selected);
}

std::ostream& ZQComboBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQComboBoxQt", stream, indent);
    return stream;
}

void ZQComboBoxQt::add_item(const ZQId& id, const std::string& text)
{
    // addItem keeps its user data under Qt::UserRole, the value of IdRole, which is where id_at
    // and select_id look.
    addItem(QString::fromStdString(text), QVariant(id.to_line()));
}

ZQId ZQComboBoxQt::id_at(int index) const
{
    const QVariant v = itemData(index, IdRole);
    if (index < 0 || v.userType() != QMetaType::QLine)
        return ZQId(0, 0, 0);
    return ZQId(v.toLine());
}

ZQId ZQComboBoxQt::current_id() const
{
    return id_at(currentIndex());
}

std::string ZQComboBoxQt::current_text() const
{
    return currentText().toStdString();
}

int ZQComboBoxQt::fill(const ZQIdString& names, const ZQId& selected)
{
    // Left unblocked afterwards, whatever they were.
    blockSignals(true);
    clear();
    int current = 0;
    const int n = names.count();
    for (int i = 0; i < n; ++i) {
        const ZQId& id = names.id_at(i);
        addItem(QString::fromStdString(names.name_at(i)), QVariant(id.to_line()));
        if (id.equals(selected))
            current = i;
    }
    // An empty list stays at index -1, for which id_at answers 0/0/0.
    if (n > 0)
        setCurrentIndex(current);
    blockSignals(false);
    return ZQErrC_ok;
}

int ZQComboBoxQt::fill_texts(const std::vector<std::string>& texts, const std::string& selected)
{
    blockSignals(true);
    clear();
    int current = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int index = static_cast<int>(i);
        addItem(QString::fromStdString(texts[i]), QVariant(ZQId(index, -1, -1).to_line()));
        // The last of several equal texts wins: "a", "b", "a" with "a" selected gives index 2.
        if (texts[i] == selected)
            current = index;
    }
    if (!texts.empty())
        setCurrentIndex(current);
    blockSignals(false);
    return ZQErrC_ok;
}

void ZQComboBoxQt::select_id(const ZQId& id)
{
    const int index = findData(QVariant(id.to_line()), IdRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The blocker puts back the earlier blocking state, so signals a caller had blocked stay
    // blocked.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
}

void ZQComboBoxQt::item_selected(int index)
{
    emit idSelected(id_at(index));
}

void ZQComboBoxQt::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
}

} // namespace ZQTarvel
