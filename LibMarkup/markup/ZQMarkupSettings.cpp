/*
 * Keeps named base styles and page templates in owning lists, each with a pointer to the current
 * entry. The constructor fills both through reset(), and new elements then fetch the current style
 * through apply_base_style(). The current pointers do not own anything; they point into the lists.
 */
#include "LibMarkup/markup/ZQMarkupSettings.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

namespace {

// The name an entry is indexed under; empty when a later entry took the name.
template <class T>
std::string name_of(const ZQPtrArrayIndex<T, std::string>& index, const T* entry)
{
    // The index maps names to entries, so finding a name means searching all keys for the pointer.
    for (const auto& kv : index.keys())
        if (kv.second == entry)
            return kv.first;
    return std::string();
}

} // namespace

ZQMarkupSettings::ZQMarkupSettings()
{
    reset();
}

ZQMarkupSettings::~ZQMarkupSettings() {}

void ZQMarkupSettings::reset()
{
    // Built without the settings: this runs inside the instance's construction.
    _current_base = nullptr;
    // The current pointer was set to null first because clearing the list deletes the entry it
    // points to. Pointers that callers got from the find and current methods end here too.
    _base.clear();
    ZQMarkupElement* base = new ZQMarkupElement(false);
    _base.add(base, "SystemDefault");
    _current_base = base;

    _current_page = nullptr;
    _page.clear();
    ZQMarkupPage* page = new ZQMarkupPage(false);
    _page.add(page, "SystemDefault");
    _current_page = page;
}

void ZQMarkupSettings::apply_base_style(ZQMarkupElement& element) const
{
    // With no current style the element keeps the style it has.
    if (_current_base)
        element.copy_style(*_current_base);
}

void ZQMarkupSettings::add_base_style(const std::string& name, ZQMarkupElement* style)
{
    // Adding a style does not make it the current one; that pointer is set in reset() alone.
    _base.add(style, name);
}

std::ostream& ZQMarkupSettings::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQMarkupSettings", stream, indent);
    for (int i = 0; i < _base.count(); ++i) {
        const ZQMarkupElement* e = _base.get(i);
        d.add("_base", name_of(_base, e) + "=" + (e ? zq_dump_object(*e) : std::string()), i);
    }
    if (_current_base)
        _current_base->dump(d.section("_current_base"), indent + 1);
    else
        d.add("_current_base", "NULL");
    // Templates are listed by name only; the contents follow just for the current one.
    for (int i = 0; i < _page.count(); ++i)
        d.add("_page", name_of(_page, _page.get(i)) + "=", i);
    if (_current_page)
        _current_page->dump(d.section("_current_page"), indent + 1);
    else
        d.add("_current_page", "NULL");
    d.flush();
    return stream;
}

} // namespace ZQTarvel
