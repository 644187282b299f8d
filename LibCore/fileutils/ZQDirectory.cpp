/*
 * Lists a folder into m_entries, a flat list of files and folders sorted by name within each
 * folder. read_filtered stores the pattern text and calls read, which empties the list, cuts the
 * text into patterns and starts list; list adds one folder's matches and then calls itself for the
 * sub-folders. A walk that fails leaves the entries gathered so far in the list.
 */
#include "LibCore/fileutils/ZQDirectory.h"

#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/textstr/ZQText.h"

#include <QDir>
#include <QStringList>

namespace ZQTarvel {

namespace {
// A bound on the walk; symbolic links to folders are not followed either, so
// a link back up the tree cannot loop.
constexpr int MaxDepth = 64;
} // namespace

ZQDirectory::ZQDirectory(const std::string& path) : ZQFile(path)
{
}

ZQDirectory::~ZQDirectory()
{
    m_entries.clear();
}

std::ostream& ZQDirectory::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDirectory", stream, indent);
    d.add("m_filter", m_filter);
    for (int i = 0; i < m_entries.count(); ++i)
        d.add("m_file", zq_dump_object(*m_entries.get(i)), i);
    d.section("Base Class");
    ZQFile::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDirectory::read_filtered(const std::string& filter, bool recurse)
{
    m_filter = filter;
    ZQ_TRY
    {
        ZQ_CHECK(read(recurse));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQDirectory::read(bool recurse)
{
    m_entries.clear();
    std::vector<std::string> pieces;
    // Splitting a text cannot fail.
    (void)text_split_into(m_filter, ',', pieces);
    std::vector<std::string> patterns;
    // With "*.txt, ,*.csv" the blank piece is dropped and two patterns remain. No pattern at all
    // lists everything.
    for (std::string& p : pieces) {
        // Fails only on a null text.
        (void)text_trim(p, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing);
        if (!p.empty())
            patterns.push_back(p);
    }
    ZQ_TRY
    {
        ZQ_CHECK(list(path_name(), patterns, recurse, 0));
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQDirectory::list(const std::string& directory, const std::vector<std::string>& patterns, bool recurse,
                      int depth)
{
    QDir dir(QString::fromUtf8(directory.c_str()));
    QStringList filters;
    for (const std::string& p : patterns)
        filters << QString::fromUtf8(p.c_str());
    const QFileInfoList found =
        dir.entryInfoList(filters, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : found) {
        const std::string path = file_join(directory, info.fileName().toStdString());
        // isDir follows links, so a link to a folder is listed as a folder although the walk below
        // does not enter it.
        if (info.isDir())
            m_entries.add(new ZQDirectory(path));
        else
            m_entries.add(new ZQFile(path));
    }
    if (!recurse)
        return ZQErrC_ok;
    // The starting folder has depth 0, so reaching a folder 64 levels down ends the walk with an
    // error.
    if (depth >= MaxDepth)
        return error_report_serious(ZQErrC_FileName, ZQ_HERE, "The folders below %s are nested too deeply",
                                    directory.c_str());
    // Asked without the patterns: a folder named "old" must be entered for "*.txt" though its own
    // name does not match.
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                                 QDir::Name);
    for (const QFileInfo& info : subs) {
        ZQ_TRY
        {
            ZQ_CHECK(list(file_join(directory, info.fileName().toStdString()), patterns, true, depth + 1));
        }
        ZQ_CATCH_RETHROW
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
