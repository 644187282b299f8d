#pragma once
// The finance pages read back as text, for comparing with what they show.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace ZQTarvel {

// The text of an HTML piece: line breaks as line ends, tags gone, entities
// read back.
inline QString page_plain(QString html)
{
    html.replace("<br>", "\n");
    html.remove(QRegularExpression("<[^>]*>"));
    html.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    return html.trimmed();
}

// The table rows in the HTML, each its cells' texts joined by " | "; a
// header row starts with "H: ".
inline QStringList page_rows(const QString& html)
{
    QStringList rows;
    QRegularExpression row("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    QRegularExpression cell("<(t[hd])[^>]*>(.*?)</t[hd]>", QRegularExpression::DotMatchesEverythingOption);
    for (auto r = row.globalMatch(html); r.hasNext();) {
        const QString inner = r.next().captured(1);
        QStringList cells;
        bool header = false;
        for (auto c = cell.globalMatch(inner); c.hasNext();) {
            const auto m = c.next();
            header = m.captured(1) == "th";
            cells << page_plain(m.captured(2));
        }
        rows << (header ? "H: " : "") + cells.join(" | ");
    }
    return rows;
}

} // namespace ZQTarvel
