#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"

#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

namespace N = ZuvorActionName;

ZuvorActionParam::ZuvorActionParam()
{
    reset();
}

ZuvorActionParam::ZuvorActionParam(const ZQIdList& selection, const ZQIdList& commands, int userId,
                                   const ZQDateSlot& dayRange)
{
    reset();
    set_selection(selection, commands, userId, dayRange);
}

ZuvorActionParam::ZuvorActionParam(const ZuvorActionParam& other) : ZQActionParam(other)
{
    reset();
    *this = other;
}

ZuvorActionParam::~ZuvorActionParam() {}

ZuvorActionParam& ZuvorActionParam::operator=(const ZuvorActionParam& other)
{
    if (this == &other)
        return *this;
    // The note text belongs to the parameter it was typed into.
    m_selectedId = other.m_selectedId;
    m_selectedCmd = other.m_selectedCmd;
    m_userId = other.m_userId;
    m_userName = other.m_userName;
    m_dayRange = other.m_dayRange;
    m_postponeStart = other.m_postponeStart;
    m_postponeEnd = other.m_postponeEnd;
    m_query = other.m_query;
    m_fileName = other.m_fileName;
    m_depth = other.m_depth;
    m_action = other.m_action;
    m_queryParam = other.m_queryParam;
    m_search = other.m_search;
    m_date = other.m_date;
    m_duration = other.m_duration;
    m_instance = other.m_instance;
    m_clear = other.m_clear;
    return *this;
}

void ZuvorActionParam::reset(bool)
{
    m_userId = -1;
    m_userName.clear();
    m_dayRange = ZQDateSlot();
    m_postponeStart.clear();
    m_postponeEnd.clear();
    m_query.clear();
    m_fileName.clear();
    m_depth = -1;
    m_action = false;
    m_queryParam.clear();
    m_search.clear();
    m_date = ZQDate(ZQDate::EndOfTime);
    m_duration = ZQDuration();
    m_instance = false;
    m_clear = false;
}

void ZuvorActionParam::set_selection(const ZQIdList& selection, const ZQIdList& commands, int userId,
                                     const ZQDateSlot& dayRange)
{
    m_selectedId = selection;
    m_selectedCmd = commands;
    m_userId = userId;
    m_dayRange = dayRange;
}

void ZuvorActionParam::set_from_args(const std::string& name, const std::string& text1, const std::string& text2,
                                     const std::string& text3, const std::string& text4)
{
    if (name == N::Postpone) {
        m_postponeStart = text1;
        m_postponeEnd = text2;
    } else if (name == N::Query) {
        // Prompt values are positional: one left empty ends the list.
        m_query = text1;
        m_queryParam.clear();
        if (!text2.empty()) {
            m_queryParam.push_back(text2);
            if (!text3.empty()) {
                m_queryParam.push_back(text3);
                if (!text4.empty())
                    m_queryParam.push_back(text4);
            }
        }
    } else if (name == N::Find) {
        m_search = text1;
    } else if (name == N::Note) {
        m_note = text1;
        if (!text2.empty())
            m_action = text_to_bool(text2);
    } else if (name == N::AddSession) {
        m_date = date_from_text(text1);
        m_duration.parse(text2);
        m_userName = text3;
    } else if (name == N::ClearSession) {
        m_date = date_from_text(text1);
        m_userName = text2;
    } else if (name == N::GoID || name == N::CutID || name == N::CopyID || name == N::EditID) {
        m_selectedId.clear();
        m_selectedId.add_id(ZQLocale::instance()->parse_int(text1));
    } else if (name == N::ExportQuery || name == N::ImportTasks) {
        m_fileName = text1;
    } else if (name == N::ExportTree) {
        m_fileName = text1;
        m_depth = text2.empty() ? -1 : text_to_int(text2);
    } else if (name == N::Delete) {
        m_instance = text_to_bool(text1);
    } else if (name == N::Plan) {
        m_clear = text_to_bool(text1);
    }
}

std::ostream& ZuvorActionParam::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorActionParam", stream, indent);
    m_selectedId.dump(d.section("m_selectedId"), indent + 1);
    m_selectedCmd.dump(d.section("m_selectedCmd"), indent + 1);
    d.add_value("m_userId", m_userId);
    d.add("m_userName", m_userName);
    d.add_value("m_dayRange", m_dayRange);
    d.add("m_postponeStart", m_postponeStart);
    d.add("m_postponeEnd", m_postponeEnd);
    d.add("m_query", m_query);
    d.add("m_fileName", m_fileName);
    d.add_value("m_depth", m_depth);
    d.add_value("m_action", m_action ? 1 : 0);
    for (std::size_t i = 0; i < m_queryParam.size(); ++i)
        d.add("m_queryParam", m_queryParam[i], static_cast<int>(i));
    d.add("m_search", m_search);
    d.add_value("m_date", m_date);
    d.add_value("m_duration", m_duration);
    d.add_value("m_instance", m_instance ? 1 : 0);
    d.add_value("m_clear", m_clear ? 1 : 0);
    ZQActionParam::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
