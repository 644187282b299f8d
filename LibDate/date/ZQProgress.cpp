#include "LibDate/date/ZQProgress.h"

#include "LibCore/log/ZQDump.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ZQTarvel {

const ZQProgress ZQProgress::ZERO{};

void ZQProgress::derive()
{
    m_completed = m_duration * (m_completion / 100.0);
    // Bring the percentage back to what the durations can express.
    if (m_duration > 0)
        m_completion = m_completed.ratio(m_duration) * 100.0;
}

void ZQProgress::set_percent(double percent)
{
    m_completion = percent;
    derive();
    m_addCount = 0;
}

double ZQProgress::set_duration(const ZQDuration& duration)
{
    m_duration = duration;
    derive();
    m_addCount = 0;
    return m_duration > 0 ? m_completion : 0.0;
}

void ZQProgress::add(const ZQProgress& other)
{
    m_duration += other.m_duration;
    m_completed += other.m_completed;
    const int n = m_addCount;
    m_addCount = n + (other.m_addCount != 0 ? other.m_addCount : 1);
    if (m_duration <= ZQDuration::ZERO) {
        // No total to weigh with: the mean of the percentages by their counts.
        const double w = other.m_addCount != 0 ? other.m_completion * other.m_addCount : other.m_completion;
        m_completion = (n * m_completion + w) / m_addCount;
    } else {
        m_completion = m_completed.ratio(m_duration) * 100.0;
    }
    if (m_duration > ZQDuration::ZERO && m_duration * (100.0 - m_completion) == ZQDuration::ZERO)
        m_completion = 100.0;
}

void ZQProgress::clear()
{
    *this = ZQProgress();
}

void ZQProgress::write_text(std::ostream& stream) const
{
    m_duration.write_text(stream);
    // "%.12f" of the completion and "@". to_chars writes the same digits
    // without parsing a format per value; a text that does not fit takes the
    // old way, cut to 99 bytes as it always was.
    char buffer[100];
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer - 1, m_completion, std::chars_format::fixed, 12);
    char* end = r.ptr;
    if (r.ec != std::errc()) {
        const int n = std::snprintf(buffer, sizeof buffer, "%.12f", m_completion);
        end = buffer + std::max(0, std::min(n, static_cast<int>(sizeof buffer) - 1));
    }
    *end++ = '@';
    stream.write(buffer, end - buffer);
}

void ZQProgress::read_text(std::istream& stream)
{
    clear();
    m_duration.read_text(stream);
    std::string number;
    // A percentage never runs longer than a double's text; the bound keeps a
    // corrupt line from growing the buffer.
    // Read from the stream's buffer, as the duration's key is.
    std::streambuf* buffer = stream.rdbuf();
    while (stream.good() && number.size() < 400) {
        const int c = buffer->sgetc();
        if (c == std::char_traits<char>::eof()) {
            stream.setstate(std::ios_base::eofbit);
            break;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            buffer->sbumpc();
            number.push_back(static_cast<char>(c));
            continue;
        }
        if (c == '@')
            buffer->sbumpc();
        break;
    }
    if (stream.eof() && !stream.bad())
        stream.clear(stream.rdstate() & ~std::ios_base::failbit);
    m_completion = number.empty() ? 0.0 : std::atof(number.c_str());
    derive();
    m_addCount = 0;
}

std::ostream& ZQProgress::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQProgress", stream, indent);
    d.add("m_duration", m_duration.key());
    d.add("m_completed", m_completed.key());
    d.add_value("m_completion", m_completion);
    d.add_value("m_addCount", m_addCount);
    return stream;
}

std::ostream& operator<<(std::ostream& stream, const ZQProgress& progress)
{
    progress.write_text(stream);
    return stream;
}

std::istream& operator>>(std::istream& stream, ZQProgress& progress)
{
    progress.read_text(stream);
    return stream;
}

} // namespace ZQTarvel
