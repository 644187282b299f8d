#pragma once
// An output stream that appends to a text: the text can be taken out without a
// copy. Numbers are written in the "C" locale.
#include <ostream>
#include <streambuf>
#include <string>

namespace ZQTarvel {

class ZQStringOStream : public std::ostream
{
public:
    ZQStringOStream();
    ZQStringOStream(const ZQStringOStream&) = delete;
    ZQStringOStream& operator=(const ZQStringOStream&) = delete;
    ~ZQStringOStream() override;

    std::string& text() { return m_buffer.m_text; }
    const std::string& text() const { return m_buffer.m_text; }
    // Empties the text (keeping its storage) and resets state and format.
    void reset();

    std::ostream& dump(std::ostream& stream, int indent) const;

private:
    class Buffer : public std::streambuf
    {
    public:
        std::string m_text;

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
    };
    Buffer m_buffer;
};

} // namespace ZQTarvel
