#include "LibDatabase/db/ZQDBChecker.h"

#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"

#include <ctime>

namespace ZQTarvel {

namespace {
const char* const NewerAppText = "Cloud sync paused - Data from newer app version - Please update to latest app.";

std::string join_tags(const std::vector<std::string>& tags)
{
    std::string text;
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += tags[i];
    }
    return text;
}

// The tags of the object's own variables that its object spec does not define.
std::vector<std::string> undefined_tags(const ZQDBObject& object, const ZQObjectSpec& spec)
{
    std::vector<std::string> tags;
    for (int i = 0; i < object.variable_count(); ++i)
        if (!spec.find_var_spec(object.variable_tag_at(i)))
            tags.push_back(object.variable_tag_at(i));
    return tags;
}
} // namespace

ZQDBChecker::ZQDBChecker() {}

ZQDBChecker::~ZQDBChecker() {}

void ZQDBChecker::init()
{
    m_database = nullptr;
    m_items.clear();
    reset_timing();
}

void ZQDBChecker::reset_timing()
{
    m_lastCheckTime = 0;
    m_lastCheckCount = -10000;
}

int ZQDBChecker::run(int intervalSeconds, bool force)
{
    if (!m_database)
        return ZQErrC_ok;
    if (!force) {
        const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
        if (now < m_lastCheckTime + intervalSeconds || !m_database->report_changes(m_lastCheckCount))
            return ZQErrC_ok;
    }
    ZQ_CHECK(check_all());
    if (m_items.empty()) {
        m_lastCheckTime = static_cast<std::int64_t>(std::time(nullptr));
        m_lastCheckCount = zq_change_counter(false);
    }
    return ZQErrC_ok;
}

int ZQDBChecker::check_all()
{
    if (!m_database)
        return ZQErrC_ok;
    for (int code : {ZQErrC_ExtraVariables, ZQErrC_InvalidChild, ZQErrC_UnfilledVariables, ZQErrC_NewerAppVersion})
        remove_items_with_code(code);
    for (int i = 0; i < m_database->external_count(); ++i) {
        ZQExternalDB* e = m_database->external_at(i);
        if (e && e->warning())
            add_item(*m_database, ZQErrC_NewerAppVersion, NewerAppText, NewerAppText);
    }
    for (int i = 0; i < m_database->object_count(); ++i) {
        ZQDBObject* o = m_database->object_at(i);
        if (!o || o->state() == 'D' || !o->is_newer_than(m_lastCheckCount))
            continue;
        ZQ_CHECK(check_object(*o));
    }
    return ZQErrC_ok;
}

int ZQDBChecker::check_object(ZQDBObject& object)
{
    if (!m_database)
        return ZQErrC_ok;
    ZQDBObject* found = m_database->find_object(object.id());
    if (found) {
        if (ZQObjectSpec* spec = m_database->find_spec(found->spec_id())) {
            const std::vector<std::string> extra = undefined_tags(*found, *spec);
            if (!extra.empty())
                add_item(object, ZQErrC_ExtraVariables, "Extra variables",
                         "This entry has the following additional variables: " + join_tags(extra) + "." +
                             "   You will need to edit the object and remove them.");
        }
        ZQDBObject* parent = m_database->find_parent(object.id());
        ZQObjectSpec* parentSpec = parent ? m_database->find_spec(parent->spec_id()) : nullptr;
        if (parentSpec && parent != m_database->store_object() &&
            !parentSpec->find_child_def(found->member_tag()))
            add_item(object, ZQErrC_InvalidChild, "Not valid child",
                     "This child entry (Name:" + found->member_tag() +
                         ") is not in the list of valid child names for the parent." +
                         "   It will need to be moved or change type.");
    }
    std::vector<std::string> unfilled;
    for (int i = 0; i < object.variable_count(); ++i) {
        // A supplied value is given: no variable is made to ask it.
        const ZQVariable* v = object.is_supplied_variable(i) ? nullptr : object.variable_at(i);
        if (v && !v->is_initialised() && !v->is_derived() && v->is_prompt())
            unfilled.push_back(v->tag());
    }
    // An object being edited is still being filled in.
    if (!unfilled.empty() && !object.is_locked())
        add_item(object, ZQErrC_UnfilledVariables, "Unfilled variables",
                 "This entry has the following unfilled variables: " + join_tags(unfilled) + "." +
                     "   You will need to edit the object and supply a value.");
    return ZQErrC_ok;
}

void ZQDBChecker::remove_items_with_code(int errorCode)
{
    for (int i = m_items.count() - 1; i >= 0; --i) {
        ZQDBCheckItem* item = m_items.get(i);
        if (errorCode < 0 || (item && item->error_code() == errorCode))
            (void)m_items.remove_at(i); // The position is in range.
    }
}

void ZQDBChecker::add_item(const ZQDBObject& object, int errorCode, const std::string& shortMessage,
                           const std::string& message)
{
    m_items.add(new ZQDBCheckItem(object, errorCode, shortMessage, message));
}

void ZQDBChecker::copy_items_from(const ZQPtrArray<ZQDBCheckItem>& items)
{
    // A copy of our own list would grow while it is read.
    std::vector<ZQDBCheckItem*> source(items.begin(), items.end());
    for (ZQDBCheckItem* item : source)
        if (item)
            m_items.add(new ZQDBCheckItem(*item));
}

bool ZQDBChecker::extra_variable_names(int objectId, std::vector<std::string>& names) const
{
    if (!m_database)
        return false;
    names.clear();
    ZQDBObject* object = m_database->find_object(objectId);
    ZQObjectSpec* spec = object ? m_database->find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return false;
    names = undefined_tags(*object, *spec);
    return !names.empty();
}

int ZQDBChecker::remove_extra_variables(int objectId)
{
    if (!m_database)
        return ZQErrC_ok;
    ZQDBObject* object = m_database->find_object(objectId);
    ZQObjectSpec* spec = object ? m_database->find_spec(object->spec_id()) : nullptr;
    if (!spec)
        return ZQErrC_ok;
    for (int i = object->variable_count() - 1; i >= 0; --i) {
        if (!spec->find_var_spec(object->variable_tag_at(i))) {
            int status = object->remove_variable(i);
            if (error_is_failure(status))
                return error_add_context(ZQ_HERE);
        }
    }
    return ZQErrC_ok;
}

bool ZQDBChecker::has_items_for(int objectId) const
{
    for (ZQDBCheckItem* item : m_items)
        if (item && item->id() == objectId)
            return true;
    return false;
}

int ZQDBChecker::render_items(int objectId, ZQMarkupPage& page) const
{
    for (ZQDBCheckItem* item : m_items) {
        if (!item || item->id() != objectId)
            continue;
        ZQMarkupParagraph* paragraph = new ZQMarkupParagraph(item->message(), 0, 0);
        paragraph->set_foreground_colour("#FF0000");
        paragraph->set_bold(true);
        page.add_element(paragraph);
    }
    return ZQErrC_ok;
}

std::ostream& ZQDBChecker::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBChecker", stream, indent);
    for (int i = 0; i < m_items.count(); ++i)
        if (ZQDBCheckItem* item = m_items.get(i))
            d.add("m_items", zq_dump_object(*item), i);
    d.add_value("m_lastCheckTime", m_lastCheckTime);
    d.add_value("m_lastCheckCount", m_lastCheckCount);
    return stream;
}

} // namespace ZQTarvel
